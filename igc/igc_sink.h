#pragma once
// Where IGC text goes, line by line: the converter's output file, a string in tests, or
// the verifier's comparison with the lines of the file it checks.
//
// The writer calls the public members; a sink overrides the protected ones it has:
//
// - `writeLine` takes the bytes of one line (of more where the sink's owner writes bytes
//   it holds through it, as the output file does for a whole file) and returns false
//   when they could not all be written. After the first failure the sink stays failed and
//   is not called again.
// - `writeChoiceLine` takes a line for which the format leaves the writer a choice: the
//   form this writer uses and the other form a writer may use. By default the sink
//   receives the writer's own form through `writeLine`.
// - `lendRoom` lends the writer room in the sink's own buffer, at least `atLeast` bytes,
//   for it to format lines in place rather than hand them over; by default a sink lends
//   none (an empty span). The writer then calls `commit`, which calls `keepRoom`, with
//   the count of bytes it wrote from the start of the room, whole lines only, 0 included,
//   before anything else of the sink; the room is the writer's until then.
// - `holdsFixLines` is offered the fix lines of `count` records from `first` on in the
//   content's records, lines that follow each other in what is written, before they are
//   written: a sink that knows its next lines to be exactly those lines as this writer
//   writes them takes as many as it knows, in order, and returns how many; the writer
//   writes nothing for those. By default a sink holds none. The writer formats runs of
//   fix lines in the room of a sink that lends it and offers them only to one that lends
//   none.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class IgcSink {
public:
    // Nothing once the sink failed, or for no bytes.
    void write(std::string_view bytes)
    {
        if (failed_ || bytes.empty()) return;
        if (!writeLine(bytes)) failed_ = true;
    }
    void writeChoice(std::string_view written, std::string_view alternative)
    {
        if (failed_) return;
        if (!writeChoiceLine(written, alternative)) failed_ = true;
    }
    // Empty once the sink failed, and from a sink that lends none.
    std::span<char> room(std::size_t atLeast)
    {
        if (failed_) return {};
        return lendRoom(atLeast);
    }
    // After each room that was not empty: the bytes written from its start.
    void commit(std::size_t used) { keepRoom(used); }
    std::size_t takeHeldFixLines(std::size_t first, std::size_t count)
    {
        if (failed_) return 0;
        return holdsFixLines(first, count);
    }

    [[nodiscard]] bool failed() const { return failed_; }
    // For a line that could not even be made: the sink counts as failed from now on.
    void fail() { failed_ = true; }

protected:
    IgcSink() = default;
    ~IgcSink() = default;
    // A sink refers to where its bytes go: a copy would write there too.
    IgcSink(const IgcSink&) = delete;
    IgcSink& operator=(const IgcSink&) = delete;

    virtual bool writeLine(std::string_view bytes) = 0;
    virtual bool writeChoiceLine(std::string_view written, std::string_view /*alternative*/)
    {
        return writeLine(written);
    }
    virtual std::span<char> lendRoom(std::size_t /*atLeast*/) { return {}; }
    virtual void keepRoom(std::size_t /*used*/) {}
    virtual std::size_t holdsFixLines(std::size_t /*first*/, std::size_t /*count*/) { return 0; }

private:
    bool failed_ = false;
};

// Collects the bytes in a string, and lends the writer room at its end.
class StringSink final : public IgcSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}

private:
    bool writeLine(std::string_view bytes) override;
    std::span<char> lendRoom(std::size_t atLeast) override;
    void keepRoom(std::size_t used) override;

    std::string& text_;
    std::size_t lentFrom_ = 0;  // the string's length before the room lent
};

// Hands each line to `handler`, a callable that takes a std::string_view and returns
// false when it could not take the line.
template <typename Handler>
class LineHandlerSink final : public IgcSink {
public:
    explicit LineHandlerSink(Handler handler) : handler_(std::move(handler)) {}

private:
    bool writeLine(std::string_view bytes) override { return handler_(bytes); }

    Handler handler_;
};
