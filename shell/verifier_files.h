#pragma once
// logverif over the files of its command line (many_files.h: the runs, the summary and
// the exit code), in the form the command line asks for:
//   transcript  each file's console text as it prints alone
//   -q          one line a file: its name and the verdict's message, in the run's
//               language; the warnings on standard error
//   --json      one object a line a file, verdict_json.h (UTF-8)
//   --csv       a header row, then one row a file, verdict_csv.h (UTF-8)
// In the JSON and CSV forms standard output holds only the records; the summary goes to
// standard error. The forms other than the transcript show a file's verdict only once it
// is complete, so their files are checked on several threads where there are any, each
// verdict still shown in the order of the files.
#include <cstdio>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "key_file.h"
#include "many_files.h"
#include "verify.h"

// One file of logverif after its banner: the name's check, the file read, the verification.
VerificationResult verifyNamedFile(ConsoleSink& console, std::string_view fileName, RunKeys& keys);

// The whole of logverif over `line.files` (at least one); the console text goes to
// `console`, the JSON and CSV records as they are to `records`. Returns the run's exit code.
int verifyFiles(ConsoleSink& console, std::FILE* records, const CommandLine& line, const KeyPlaceSources& places);
