#pragma once
// The standard streams as both programs need them. The console only shows what a run
// does; a console that cannot be written must not change what it does, least of all stop
// logtrans from writing and committing the IGC file.
#include "console.h"

// First thing in main:
// - a closed standard input, output or error is opened on the null device: otherwise the
//   next file opened would take its number and the console text would land in that file
//   (the IGC output among them);
// - SIGPIPE and SIGXFSZ are ignored, so a write into a pipe that its reader closed
//   (`| head`) or beyond a file size limit fails and is recorded by the stream instead of
//   ending the process.
void prepareStandardStreams();

// The exit code of a run that ends with `code`, once standard output is flushed: the same
// code, unless the run was complete (EXIT_OK) and standard output could not be written
// all along; then BEL and the message of EXIT_CONSOLE_FAILED go to standard error and the
// code is EXIT_CONSOLE_FAILED. A run that failed keeps its code: what it found outranks
// what the console lost.
[[nodiscard]] int exitCodeAfterConsole(int code, const MessageTable& messages);
