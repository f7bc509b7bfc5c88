#include "output_files.h"

#include "output_system.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

static Target targets[2];
static FILE* standard_output = stdout;

// The temporary files a stopping signal must remove. The handler reads only these pointers,
// into strings that are not changed while the pointers are set, and every change is made with
// the signals held, so the handler never sees one half made.
static const char* volatile temporary_names[2];

static Target& target_of(Output which) {
    return targets[int(which)];
}

void remove_temporary_files() {
    for (const char* name : temporary_names)
        if (name) remove_name(name);
}

// ---- Names and sameness.

// With a random part of 64 bits a second collision means someone is planting names; a few
// more tries are enough to tell that from bad luck.
constexpr int tries = 8;

static std::string fresh_name(const std::string& target) {
    static std::random_device random;
    uint64_t part = (uint64_t(random()) << 32) | random();
    char text[24];
    snprintf(text, sizeof text, ".%016" PRIx64, part);
    return target + text + ".tmp";
}

FILE* create_file_beside(const std::string& target, std::string& temp_name, bool binary,
                         unsigned mode) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        temp_name = fresh_name(target);
        bool taken = false;
        int fd = create_new_file(temp_name, binary, mode, taken);
        if (fd < 0) {
            if (taken) continue;
            return nullptr;
        }
        FILE* out = fdopen(fd, binary ? "wb" : "w");
        if (!out) {
            int error = errno;
            close_descriptor(fd);
            remove_name(temp_name.c_str());
            errno = error;
        }
        return out;
    }
    errno = EEXIST;
    return nullptr;
}

// The name an unnamed temporary file gets before it moves, recorded for the signal handler
// in the same step as in open_output. On failure returns false with the line to say.
static bool name_unnamed_file(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.unnamed < 0) return true;
    for (int attempt = 0; attempt < tries; ++attempt) {
        target.temp = fresh_name(target.path);
        if (link_unnamed_file(target.unnamed, target.temp)) {
            temporary_names[int(which)] = target.temp.c_str();
            close_descriptor(target.unnamed);
            target.unnamed = -1;
            return true;
        }
        if (!name_exists_error()) break;
    }
    error = output_failure(which, last_system_error().c_str());
    return false;
}

std::string output_failure(Output which, const char* reason) {
    return "cannot write " + target_of(which).given + ": " + reason;
}

void use_standard_output(FILE* out) {
    standard_output = out;
}

std::string name_c_file(const std::string& output, const std::string& tag) {
    if (output.empty()) return tag + ".c";
    bool folder = is_folder(output);
    if (output != "-" && folder) return output + (output.back() == '/' ? "" : "/") + tag + ".c";
    return output;
}

static bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.exists == b.exists && a.device == b.device && a.file == b.file &&
           a.new_name == b.new_name;
}

static FileIdentity identify_target(const Target& target) {
    return target.way == Way::standard_output ? identify_stream(standard_output)
                                              : identify(target.path);
}

static bool settle_way(Output which, std::string& error) {
    std::string reason;
    if (settle_way(target_of(which), reason)) return true;
    error = output_failure(which, reason.c_str());
    return false;
}

bool plan_outputs(const std::string& c_file, const std::string& preview,
                  const std::vector<InputFile>& inputs, std::string& error) {
    end_cleanly_on_stops();
    Target& c_target = target_of(Output::c_file);
    c_target = Target{};
    if (c_file == "-") {
        c_target.given = "standard output";
        c_target.way = Way::standard_output;
    } else {
        c_target.given = c_target.path = c_file;
        if (!settle_way(Output::c_file, error)) return false;
    }
    Target& preview_target = target_of(Output::preview);
    preview_target = Target{};
    if (!preview.empty()) {
        preview_target.given = preview_target.path = preview;
        if (!settle_way(Output::preview, error)) return false;
    }

    FileIdentity c_identity = identify_target(c_target);
    FileIdentity preview_identity;
    if (preview_target.way != Way::none) preview_identity = identify_target(preview_target);
    for (const InputFile& input : inputs) {
        FileIdentity identity = identify(input.path);
        if (!identity.exists || identity.device_or_pipe) continue;
        std::string reason = "it is " + input.role;
        if (same_file(identity, c_identity)) {
            error = output_failure(Output::c_file, reason.c_str());
            return false;
        }
        if (same_file(identity, preview_identity)) {
            error = output_failure(Output::preview, reason.c_str());
            return false;
        }
    }
    if (same_file(c_identity, preview_identity)) {
        error = output_failure(Output::preview, "the C file goes there too");
        return false;
    }
    return true;
}

FILE* open_output(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.way == Way::standard_output) return standard_output;
    FILE* out = nullptr;
    std::string reason;
    if (target.way == Way::node) {
        out = open_node(target.path);
        if (!out) error = output_failure(which, last_system_error().c_str());
        return out;
    }
    out = open_unnamed_file(target);
    if (!out) {
        // The name is made and recorded for the signal handler in one step.
        hold_stops();
        out = create_file_beside(target.path, target.temp, which == Output::preview, target.mode);
        reason = out ? "" : last_system_error();
        if (out) temporary_names[int(which)] = target.temp.c_str();
        release_stops();
    }
    if (out && target.replaces) keep_mode(out, target.mode);
    if (!out) error = output_failure(which, reason.c_str());
    if (out) {
        target.buffer.resize(size_t(1) << 16);
        setvbuf(out, target.buffer.data(), _IOFBF, target.buffer.size());
    }
    return out;
}

bool close_output(Output which, FILE* out, std::string& error) {
    bool written = fflush(out) == 0 && !ferror(out);
    int reason = errno;
    bool closed = out == standard_output || fclose(out) == 0;
    if (written && closed) return true;
    if (written) reason = errno;
    error = output_failure(which, reason ? strerror(reason) : "write error");
    return false;
}

static bool move_temporary(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.way != Way::file) return true;
    if (!move_over(target.temp.c_str(), target.path.c_str())) {
        error = output_failure(which, last_system_error().c_str());
        return false;
    }
    temporary_names[int(which)] = nullptr;
    return true;
}

// A second name for the earlier file, beside it, so that it can be put back. Where no link can
// be made (a FAT file system; another user's file under protected links) the file itself
// moves to that name; the signals are held, so it is back or replaced before any ends the run.
static bool keep_aside(const std::string& path, std::string& kept) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        kept = fresh_name(path);
        if (link_name(path.c_str(), kept.c_str())) return true;
        if (!name_exists_error()) return move_over(path.c_str(), kept.c_str());
    }
    return false;
}

// The earlier file back under its name. Where the move finds both names one file still (the
// new one never came), it changes nothing, so the second name goes after.
static void put_back(const std::string& kept, const std::string& path) {
    move_over(kept.c_str(), path.c_str());
    remove_name(kept.c_str());
}

// The picture goes first and the C file last, so that the file a build waits for appears
// only with its picture beside it. Before the picture moves, an earlier picture gets a second
// name (a hard link: at every moment one of the two is in its place); should the C file then
// fail to move, the earlier picture is moved back, or the new one removed where there was none, and
// so every failure leaves both earlier files as they were. The stopping signals are held from
// the first move to the last, so a stopped run never ends between them; the handler has only
// temporary files to remove.
bool put_outputs_in_place(std::string& error) {
    Target& c_target = target_of(Output::c_file);
    Target& preview_target = target_of(Output::preview);
    bool pair = c_target.way == Way::file && preview_target.way == Way::file;
    bool keep = pair && preview_target.replaces;
    std::string kept;
    hold_stops();
    if (!name_unnamed_file(Output::preview, error) || !name_unnamed_file(Output::c_file, error)) {
        release_stops();
        return false;
    }
    if (keep && !keep_aside(preview_target.path, kept)) {
        std::string reason =
            "cannot keep the earlier file while the C file is moved: " + last_system_error();
        error = output_failure(Output::preview, reason.c_str());
        release_stops();
        return false;
    }
    if (!move_temporary(Output::preview, error)) {
        if (keep) put_back(kept, preview_target.path);
        release_stops();
        return false;
    }
    if (!move_temporary(Output::c_file, error)) {
        if (keep)
            put_back(kept, preview_target.path);
        else if (pair)
            remove_name(preview_target.path.c_str());
        release_stops();
        return false;
    }
    if (keep) remove_name(kept.c_str());
    release_stops();
    return true;
}

void discard_outputs() {
    hold_stops();
    remove_temporary_files();
    for (const char* volatile& name : temporary_names) name = nullptr;
    for (Target& target : targets) {
        if (target.unnamed >= 0) close_descriptor(target.unnamed);
        target.unnamed = -1;
    }
    release_stops();
}
