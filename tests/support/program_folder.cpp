/*
 * Sets up an installation in a scratch folder and runs the programs from it. The constructor
 * copies both programs before it writes the key file, and convert and verify pass through runIn,
 * which hands the program a single argument.
 */
#include "program_folder.h"

#include "dsf_builder.h"

std::string trustedKeysText(const std::vector<std::string>& keyNames)
{
    std::string text;
    for (const std::string& name : keyNames) text += dsf::trustedKeyLine(dsf::testKey(name)) + "\n";
    return text;
}

ProgramFolder::ProgramFolder(const std::optional<std::string>& trustedKeys)
{
    logtrans = installProgram(LOGTRANS_EXE, dir.path());
    logverif = installProgram(LOGVERIF_EXE, dir.path());
    // An empty string still writes an empty key file; only nullopt leaves the file out.
    if (trustedKeys) writeFileText(dir / "trusted-keys.txt", *trustedKeys);
}

namespace {

RunResult runIn(const ProgramFolder& folder, const std::filesystem::path& program, const std::string& argument,
                const RunOptions& extra)
{
    RunOptions options = extra;
    // A folder named by the caller wins, and a relative argument is then looked up there.
    if (options.workDir.empty()) options.workDir = folder.dir.path();
    return runProgram(program, {argument}, options);
}

}  // namespace

RunResult ProgramFolder::convert(const std::string& argument, const RunOptions& extra) const
{
    return runIn(*this, logtrans, argument, extra);
}

RunResult ProgramFolder::verify(const std::string& argument, const RunOptions& extra) const
{
    return runIn(*this, logverif, argument, extra);
}
