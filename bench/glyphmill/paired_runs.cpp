// Times two commands against each other on a shared machine: each round runs both, one right
// after the other, so that both see the same load, and the first of the pair alternates (A B,
// B A, ...) so that neither always finds the caches warmed by the other. What counts is the
// ratio of each round, A over B; their median and quartiles hold on a busy machine where the
// times themselves drift.
//   paired_runs ROUNDS WARMUP A-program [A-arguments] :: B-program [B-arguments]
// Prints one line: the median ratio of the wall times, their first and third quartile, the
// median A and B in ms, and the median ratio of the processor times (user and system), which a
// busy machine disturbs less, as a check on the first.
// Both commands' output is discarded; a command that ends with a status above 1 (glyphmill
// ends with 1 once its file is written) or on a signal stops the bench.
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

struct Time {
    double wall;
    double processor;
};

static double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

static Time run_once(const std::vector<char*>& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child;
    if (posix_spawnp(&child, command[0], &actions, nullptr, command.data(), environ) != 0) {
        fprintf(stderr, "paired_runs: cannot start %s\n", command[0]);
        exit(2);
    }
    int status;
    rusage usage;
    wait4(child, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        fprintf(stderr, "paired_runs: %s failed (status %d)\n", command[0], status);
        exit(2);
    }
    return {double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The value below which the fraction of the sorted values lies, between neighbours.
static double quantile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    double position = fraction * double(values.size() - 1);
    size_t below = size_t(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - double(below));
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: paired_runs ROUNDS WARMUP A... :: B...\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    int warmup = atoi(argv[2]);
    std::vector<char*> a, b;
    std::vector<char*>* command = &a;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "::") == 0 && command == &a)
            command = &b;
        else
            command->push_back(argv[i]);
    }
    a.push_back(nullptr);
    b.push_back(nullptr);
    if (rounds < 1 || a.size() < 2 || b.size() < 2) {
        fprintf(stderr, "usage: paired_runs ROUNDS WARMUP A... :: B...\n");
        return 2;
    }
    for (int i = 0; i < warmup; ++i) {
        run_once(a);
        run_once(b);
    }
    std::vector<double> ratios, processor_ratios, times_a, times_b;
    for (int round = 0; round < rounds; ++round) {
        Time time_a, time_b;
        if (round % 2 == 0) {
            time_a = run_once(a);
            time_b = run_once(b);
        } else {
            time_b = run_once(b);
            time_a = run_once(a);
        }
        times_a.push_back(time_a.wall);
        times_b.push_back(time_b.wall);
        ratios.push_back(time_a.wall / time_b.wall);
        processor_ratios.push_back(time_a.processor / time_b.processor);
    }
    printf("%.3f %.3f %.3f %.2f %.2f %.3f\n", quantile(ratios, 0.5), quantile(ratios, 0.25),
           quantile(ratios, 0.75), quantile(times_a, 0.5) * 1000, quantile(times_b, 0.5) * 1000,
           quantile(processor_ratios, 0.5));
    return 0;
}
