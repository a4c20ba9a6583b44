#pragma once
// Keeps the inputs of the end-to-end runs of logverif, so that another build of the
// program (the WebAssembly module of web/) can be compared with this one on the same
// files: with LOGVERIF_RECORD_DIR set, every verified file that lies in the programs'
// folder is copied into a folder of its own there, as `flight` with its name in `name`
// and the trusted-keys.txt of the run beside it.
#include <filesystem>
#include <string>

void recordVerifiedFile(const std::filesystem::path& programFolder, const std::string& fileName);
