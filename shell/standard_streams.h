#pragma once
// The programs' console: standard output and standard error as a console sink, and the
// three standard streams made safe to use before anything else happens.
#include <string_view>

#include "console.h"

// A program started with standard input, output or error closed would hand that number
// to the next file it opens, and its console text would land in that file (the IGC
// output among them). Each closed one is opened on the null device. On Windows both
// output streams are put into binary mode: the C runtime would write "\n" as CR LF on a
// text-mode stream, and console output must be the same bytes on every platform.
void ensureStandardStreams();

// Writes to standard output and standard error as the text comes. Standard output is
// flushed before anything goes to standard error, so that on a shared terminal the two
// appear in the order written, and for the spinner.
class StandardConsole final : public ConsoleSink {
public:
    void write(ConsoleStream stream, std::string_view bytes) override;
    void showProgress() override;
};
