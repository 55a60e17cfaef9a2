// A file as an editor holds it. The file's bytes are decoded once into the editor's text (UTF-8); the text keeps
// a map back to the bytes, so that a span nobody typed in is written back as the bytes it was read from, and only
// what was typed is encoded anew, in the file's code page and with its line end.
//
// The text is split into lines as the files' reader splits them: at each LF. An LF, and a CR LF, is '\n' in the
// text; a CR alone is no line end to the reader and stands in the text as U+240D (a visible sign of CR) within
// its line. A byte-order mark is not in the text and stays in the bytes whatever is typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanta {

enum class CodePage {
    Utf8,         // the bytes are UTF-8 (or plain ASCII), with or without a byte-order mark
    Windows1251,  // anything else: every byte is one character of Windows-1251
};

// The text that stands for a CR alone (U+240D), in UTF-8.
inline constexpr std::string_view kLoneCrSign = "\xE2\x90\x8D";

class EditedFile {
public:
    // The file's bytes as read; empty for a file that is not there yet.
    explicit EditedFile(std::string bytes = {});

    const std::string& OriginalBytes() const { return original_; }
    CodePage codePage() const { return codePage_; }
    bool hasByteOrderMark() const { return bomSize_ > 0; }
    // The line end a typed '\n' is written as: CR LF where most of the file's line ends are CR LF (and on a
    // tie), else LF; LF in a file without one.
    std::string_view lineEnd() const { return lineEnd_; }

    // The editor's text, UTF-8.
    std::string Text() const;
    std::size_t TextSize() const;

    // The editor replaced `removed` bytes of its text at `position` (offsets in the UTF-8 text, at character
    // boundaries) with `inserted`.
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted);

    // The file's bytes as they stand now: the bytes read, where nothing was typed.
    std::string Bytes() const;
    // Whether the bytes differ from those read.
    bool Changed() const { return Bytes() != original_; }

    // The offset in the text of a place in the file's bytes as they stand now, given as the reader and the
    // checker give it: line (each LF ends one) and column in bytes, both from 1. A place past its line's end is
    // taken to the line's end, a line past the last to the text's end.
    std::size_t TextOffsetOf(int line, int column) const;

    // Characters typed that the file's code page cannot hold (Windows-1251 only): they are written as UTF-8.
    std::size_t Unencodable() const;

private:
    // A run of the text: of the text decoded from the file (offsets into it) or of typed text (into typed_).
    struct Piece {
        bool typed = false;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t size() const { return end - begin; }
    };
    // Where decoding stood every few characters: a text offset and the byte offset it was decoded from.
    struct Checkpoint {
        std::size_t text = 0;
        std::size_t byte = 0;
    };

    // The byte of the file read where the decoded text at `text` (a character boundary) came from.
    std::size_t ByteOfDecoded(std::size_t text) const;
    // The decoded text's offset for a byte offset of the file read (within a character: its start).
    std::size_t DecodedOfByte(std::size_t byte) const;
    // The length in text and in bytes of the character of the file read at `byte`.
    void Step(std::size_t byte, std::size_t& textSize, std::size_t& byteSize) const;
    std::string Encode(std::string_view text) const;
    std::string PieceBytes(const Piece& piece) const;
    // Splits the pieces at text offset `position`; returns the index of the first piece at or after it.
    std::size_t SplitAt(std::size_t position);

    std::string original_;
    CodePage codePage_ = CodePage::Utf8;
    std::size_t bomSize_ = 0;
    std::string lineEnd_ = "\n";
    std::string decoded_;
    std::vector<Checkpoint> checkpoints_;
    std::string typed_;
    std::vector<Piece> pieces_;
};

// Writes `bytes` as the file `path`, whole or not at all (the new bytes go to a temporary file that is renamed over
// the name once it is on disk). None when done, else the error's message.
std::optional<std::string> SaveFileBytes(const std::string& path, std::string_view bytes);

}  // namespace zorvanta
