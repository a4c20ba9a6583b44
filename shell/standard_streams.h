#pragma once
// The standard streams as both programs need them, and the programs' console on them.
// The console only shows what a run does; a console that cannot be written must not
// change what it does, least of all stop logtrans from writing and committing the IGC
// file.
#include <string_view>

#include "console.h"

// First thing in main:
// - a closed standard input, output or error is opened on the null device: otherwise the
//   next file opened would take its number and the console text would land in that file
//   (the IGC output among them);
// - SIGPIPE and SIGXFSZ are ignored, so a write into a pipe that its reader closed
//   (`| head`) or beyond a file size limit fails and is recorded by the stream instead of
//   ending the process;
// - on Windows both output streams are put into binary mode: the C runtime would write
//   "\n" as CR LF on a text-mode stream, and console output must be the same bytes on
//   every platform.
void prepareStandardStreams();

// Writes to standard output and standard error as the text comes, each in its encoding
// (output_encoding.h: useStreamEncodings, which the program calls once). Standard output is
// flushed before anything goes to standard error, so that on a shared terminal the two
// appear in the order written, and for the spinner.
class StandardConsole final : public ConsoleSink {
public:
    void write(ConsoleStream stream, std::string_view bytes) override;
    void showProgress() override;
};

// The exit code of a run that ends with `code`, once standard output is flushed: the same
// code, unless the run was complete (EXIT_OK) and standard output could not be written
// all along; then BEL and the message of EXIT_CONSOLE_FAILED go to standard error and the
// code is EXIT_CONSOLE_FAILED. A run that failed keeps its code: what it found outranks
// what the console lost.
[[nodiscard]] int exitCodeAfterConsole(int code, const MessageTable& messages);
