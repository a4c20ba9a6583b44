// logtools._native: the library's conversion and verification as Python calls. Each call
// runs what logtrans or logverif runs for one argument, on the caller's bytes, with the
// caller's keys or those of the programs' key places, and hands back the exit code, both
// console streams byte for byte and what the library found. The library call itself runs
// without the interpreter's lock, so threads check files at the same time.
#include <Python.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console_output.h"
#include "convert.h"
#include "key_file.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"

namespace py = pybind11;

namespace {

// A key set and the warnings the programs print on standard error when they read it as
// their key file (code page 437), at the start of every run that gets past the name check.
struct KeySet {
    std::vector<TrustedKey> keys;
    std::string warnings;
};

// The keys of a key file's text, read as the programs read the file `name`.
KeySet keysFromText(std::string_view text, std::string_view name)
{
    KeySet set;
    set.keys = parseTrustedKeys(text, name, &set.warnings);
    if (set.keys.empty())
        set.warnings += formatText(textsFor(Language::GERMAN).noValidKey, escapeControlBytes(name).c_str());
    return set;
}

// The keys of the programs' key places, as a program reads them at its start: the file
// LOGTOOLS_KEYS names, else the user's file, the file beside the running executable (the
// interpreter: its folder stands where the program's would) and the system-wide file.
KeySet keysOfKeyPlaces()
{
    LoadedKeys loaded = loadTrustedKeys(keyPlaceSources(nullptr, {}), Language::GERMAN);
    KeySet set;
    set.keys = std::move(loaded.keys);
    set.warnings = std::move(loaded.warnings);
    return set;
}

std::vector<std::string> keyPlaces() { return trustedKeysPlaces(keyPlaceSources(nullptr, {})); }

// A bytes-like object's bytes, held (and not resized) while the view lasts.
class ByteView {
public:
    explicit ByteView(const py::handle& object)
    {
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) throw py::error_already_set();
        held_ = true;
    }
    ~ByteView()
    {
        if (held_) PyBuffer_Release(&view_);
    }
    ByteView(const ByteView&) = delete;
    ByteView& operator=(const ByteView&) = delete;

    std::span<const uint8_t> bytes() const
    {
        return {static_cast<const uint8_t*>(view_.buf), static_cast<std::size_t>(view_.len)};
    }

private:
    Py_buffer view_{};
    bool held_ = false;
};

// A file's name as a program gets it in its argument list, which cannot hold a zero byte.
std::string argumentName(const std::string& name)
{
    if (name.find('\0') != std::string::npos) throw py::value_error("embedded null character in file_name");
    return name;
}

// The file as the program's read of it ends: a file above the bound is not read.
InputBytes inputOf(std::span<const uint8_t> bytes, std::size_t maxBytes)
{
    if (bytes.size() > maxBytes) return {InputStatus::TOO_LARGE, {}};
    return {InputStatus::OK, bytes};
}

// The keys a run uses: the caller's, else those of the key places read now.
class RunKeys {
public:
    explicit RunKeys(const KeySet* given) : given_(given) {}
    const KeySet& get()
    {
        if (given_ != nullptr) return *given_;
        searched_ = keysOfKeyPlaces();
        return searched_;
    }

private:
    const KeySet* given_;
    KeySet searched_;
};

py::bytes bytesOf(std::string_view text) { return py::bytes(text.data(), text.size()); }

py::list warningList(const std::vector<Warning>& warnings)
{
    py::list list;
    for (const Warning& warning : warnings) {
        list.append(py::make_tuple(std::string(warningCodeName(warning.code)), cp437ToUtf8(warning.text)));
    }
    return list;
}

// One fix as Python reads it from the rows (the numpy record type in logtools/__init__.py
// has the same layout).
struct FixRow {
    double latitude;
    double longitude;
    double gpsAltitude;  // NaN in the older form, which carries none
    uint32_t secondsOfDay;
    int16_t pressureAltitude;
    uint8_t valid;
    uint8_t eventMark;
};
static_assert(sizeof(FixRow) == 32);
static_assert(offsetof(FixRow, latitude) == 0);
static_assert(offsetof(FixRow, longitude) == 8);
static_assert(offsetof(FixRow, gpsAltitude) == 16);
static_assert(offsetof(FixRow, secondsOfDay) == 24);
static_assert(offsetof(FixRow, pressureAltitude) == 28);
static_assert(offsetof(FixRow, valid) == 30);
static_assert(offsetof(FixRow, eventMark) == 31);

FixRow rowOf(const Fix& fix)
{
    return {fix.latitude,
            fix.longitude,
            fix.gpsAltitude ? static_cast<double>(*fix.gpsAltitude) : std::nan(""),
            fix.secondsOfDay,
            fix.pressureAltitude,
            static_cast<uint8_t>(fix.valid),
            static_cast<uint8_t>(fix.eventMark)};
}

// What a run of either program leaves: its exit code and its console text.
struct ProgramRun {
    int exitCode = 0;
    CollectedConsole console;
};

// One verification and its result.
struct VerifyRun : ProgramRun {
    std::string fileName;
    VerificationResult result;

    py::bytes fixRows() const
    {
        std::string rows;
        {
            py::gil_scoped_release release;
            const std::vector<Fix> fixes = fixesOf(result);
            rows.resize(fixes.size() * sizeof(FixRow));
            for (std::size_t i = 0; i < fixes.size(); ++i) {
                const FixRow row = rowOf(fixes[i]);
                std::memcpy(rows.data() + i * sizeof(FixRow), &row, sizeof row);
            }
        }
        return bytesOf(rows);
    }
};

// The verification states of all calls of the module, on whichever thread: each call takes
// a spare one (its memory mapped already) instead of memory fresh from the system, which
// on several threads at once would map and give back pages side by side and flush every
// processor's address cache as it gives them back. The store is shared safely by threads.
const std::shared_ptr<VerifierStateStore>& moduleStates()
{
    static const std::shared_ptr<VerifierStateStore> states = newVerifierStateStore();
    return states;
}

// logverif FILE-NAME, on `bytes` as the file's content.
void verifyInto(VerifyRun& run, std::span<const uint8_t> bytes, RunKeys& keys)
{
    ConsoleSink& console = run.console;
    writeVerifierBanner(console);
    CheckedName name;
    if (const int code = checkVerifierName(console, run.fileName, name)) {
        run.result.exitCode = code;
        return;
    }
    const KeySet& keySet = keys.get();
    console.write(ConsoleStream::ERR, keySet.warnings);
    VerificationRequest request{run.fileName, inputOf(bytes, MAX_IGC_FILE_BYTES), keySet.keys};
    request.states = moduleStates();
    run.result = runVerificationOf(console, request, name);
}

std::shared_ptr<VerifyRun> verify(const py::handle& data, const std::string& fileName, const KeySet* keys)
{
    auto run = std::make_shared<VerifyRun>();
    run->fileName = argumentName(fileName);
    const ByteView view(data);
    {
        py::gil_scoped_release release;
        RunKeys runKeys(keys);
        verifyInto(*run, view.bytes(), runKeys);
        run->exitCode = run->result.exitCode;
    }
    return run;
}

// One conversion: its result and the IGC file it wrote.
struct ConvertRun : ProgramRun {
    ConversionResult result;
    IgcInMemory igc;

    py::object igcBytes() const
    {
        if (!igc.stored) return py::none();
        return bytesOf(igc.bytes);
    }
};

// logtrans FILE-NAME, on `flight` as the flight container and `task` (when there is one)
// as the task container beside it.
void convertInto(ConvertRun& run, const std::string& fileName, std::span<const uint8_t> flight,
                 const std::span<const uint8_t>* task, RunKeys& keys)
{
    ConsoleSink& console = run.console;
    writeConverterBanner(console);
    if (const int code = checkConverterArgument(console, fileName)) {
        run.result.exitCode = code;
        return;
    }
    const KeySet& keySet = keys.get();
    console.write(ConsoleStream::ERR, keySet.warnings);
    ConversionRequest request;
    request.argument = fileName;
    request.flight = inputOf(flight, MAX_CONTAINER_BYTES);
    if (task != nullptr) request.task = inputOf(*task, MAX_CONTAINER_BYTES);
    request.keys = keySet.keys;
    run.result = runConversion(console, request, run.igc);
}

std::shared_ptr<ConvertRun> convert(const py::handle& flight, const py::handle& task, const std::string& fileName,
                                    const KeySet* keys)
{
    auto run = std::make_shared<ConvertRun>();
    const std::string name = argumentName(fileName);
    const ByteView flightView(flight);
    std::unique_ptr<ByteView> taskView;
    if (!task.is_none()) taskView = std::make_unique<ByteView>(task);
    {
        py::gil_scoped_release release;
        const std::span<const uint8_t> taskBytes = taskView ? taskView->bytes() : std::span<const uint8_t>{};
        RunKeys runKeys(keys);
        convertInto(*run, name, flightView.bytes(), taskView ? &taskBytes : nullptr, runKeys);
        run->exitCode = run->result.exitCode;
    }
    return run;
}

KeySet keySetOf(const py::handle& text, const std::string& name)
{
    std::string bytes;
    if (py::isinstance<py::str>(text)) {
        bytes = text.cast<std::string>();
    } else {
        const ByteView view(text);
        bytes.assign(reinterpret_cast<const char*>(view.bytes().data()), view.bytes().size());
    }
    return keysFromText(bytes, name);
}

py::list keyLabels(const KeySet& set)
{
    py::list labels;
    for (const TrustedKey& key : set.keys) {
        PyObject* label = PyUnicode_DecodeUTF8(key.label.data(), static_cast<Py_ssize_t>(key.label.size()), "replace");
        if (label == nullptr) throw py::error_already_set();
        labels.append(py::reinterpret_steal<py::str>(label));
    }
    return labels;
}

}  // namespace

PYBIND11_MODULE(_native, module)
{
    module.doc() = "The logtools library's conversion and verification (use the logtools package).";

    py::class_<KeySet, std::shared_ptr<KeySet>>(module, "KeySet")
        .def(py::init(&keySetOf), py::arg("text"), py::arg("name"))
        .def_static("of_key_places",
                    [] {
                        py::gil_scoped_release release;
                        return keysOfKeyPlaces();
                    })
        .def_static("key_places", &keyPlaces)
        .def("__len__", [](const KeySet& set) { return set.keys.size(); })
        .def_property_readonly("labels", &keyLabels)
        .def_property_readonly("warnings", [](const KeySet& set) { return bytesOf(set.warnings); });

    py::class_<ProgramRun, std::shared_ptr<ProgramRun>>(module, "ProgramRun")
        .def_property_readonly("exit_code", [](const ProgramRun& run) { return run.exitCode; })
        .def_property_readonly("stdout", [](const ProgramRun& run) { return bytesOf(run.console.out); })
        .def_property_readonly("stderr", [](const ProgramRun& run) { return bytesOf(run.console.err); });

    py::class_<VerifyRun, ProgramRun, std::shared_ptr<VerifyRun>>(module, "VerifyRun")
        .def("verdict_json",
             [](const VerifyRun& run) {
                 std::string json;
                 {
                     py::gil_scoped_release release;
                     json = verdictJson(run.result, run.fileName);
                 }
                 return json;
             })
        .def("fix_rows", &VerifyRun::fixRows);

    py::class_<ConvertRun, ProgramRun, std::shared_ptr<ConvertRun>>(module, "ConvertRun")
        .def_property_readonly("igc", &ConvertRun::igcBytes)
        .def_property_readonly("warnings", [](const ConvertRun& run) { return warningList(run.result.warnings); });

    module.def("verify", &verify, py::arg("data"), py::arg("file_name"), py::arg("keys").none(true));
    module.def("convert", &convert, py::arg("flight"), py::arg("task").none(true), py::arg("file_name"),
               py::arg("keys").none(true));
    module.attr("FIX_ROW_BYTES") = sizeof(FixRow);
}
