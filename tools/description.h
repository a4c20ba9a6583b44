#pragma once
// The text description of a flight and its task that make-dsf turns into signed
// containers (tools/README.md): lines "KEYWORD VALUES...", a key line, a flight part and
// an optional task part; blank lines and lines starting with "#" are ignored.
#include <string>

#include "dsf_builder.h"

namespace description {

struct Description {
    std::string keyPath;  // a key pair in text form; a relative path is taken from the description's folder
    dsf::FlightFixture flight;
    bool hasTask = false;
    bool oldLayout = false;  // "task old": the older 408-byte layout
    dsf::TaskFixture task;   // its date and serial number are the flight's
};

// Reads the description in the file at `path`. A description is written by hand for test
// data, so the first line it cannot read ends the program with a message naming that line.
Description readDescription(const std::string& path);

// The path of the description's key file: its key line, a relative path taken from the
// folder of the description at `descriptionPath`.
std::string keyFilePath(const std::string& descriptionPath, const Description& d);

// The text that readDescription reads back as `d`. The text slots are written as they
// stand, so they must not begin or end with a blank; a point name is read back as its
// words joined by single blanks (its trailing blanks, which the slot pads anyway, are
// left out). A record of a kind other than fix, photo mark and switch event has no text
// form.
std::string describe(const Description& d);

}  // namespace description
