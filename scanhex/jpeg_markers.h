// Names of JPEG marker codes, as JPEG inspectors show them.
#pragma once

// Writes the name of the marker 0xFF code (SOI, APP1, SOF0, RST3, ...) into
// name; codes without a use of their own are RES.
void marker_name(int code, char name[8]);
