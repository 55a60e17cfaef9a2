// A file as an editor holds it.
#include "editing/edited_file.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "picture/safe_file.h"
#include "report/meanings.h"

namespace zorvanta {
namespace {

// Holds a file's original bytes unchanged beside a UTF-8 decoding of them in which line ends are a
// single newline, and records edits without touching either. The current text is a list of pieces,
// each a range of the decoded text or of a buffer that typed text is appended to. Replace cuts and
// rejoins pieces. When bytes are wanted, decoded pieces are copied from the original through the
// checkpoint mapping, and typed ones are encoded in the file's code page and line end. Text
// offsets count UTF-8 bytes, not characters.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How many characters lie between two checkpoints of the decoding.
constexpr std::size_t kCheckpointEvery = 64;

// Windows-1251 both ways: each byte's character in UTF-8, and the byte of each character the code page has.
struct Cp1251Table {
    std::array<std::string, 256> decoded;
    std::unordered_map<std::string, char> encoded;

    Cp1251Table()
    {
        for (int b = 0; b < 256; ++b) {
            decoded[b] = FromCp1251(std::string(1, static_cast<char>(b)));
            // 0x98 has no character and decodes as U+FFFD, which no byte stands for.
            if (b != 0x98) encoded.emplace(decoded[b], static_cast<char>(b));
        }
    }
};

// Built on first use and kept for the rest of the run, so references into it stay valid.
const Cp1251Table& Cp1251()
{
    static const Cp1251Table table;
    return table;
}

// The length of the UTF-8 character whose first byte is `lead` (1 for a byte that starts none).
std::size_t Utf8Length(unsigned char lead)
{
    // A continuation byte (0x80 to 0xBF) also gives 1, so loops that advance by this length always
    // move on. Callers cap the length at what is left.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

EditedFile::EditedFile(std::string bytes) : original_(std::move(bytes))
{
    // Reads the member, because the parameter has already been moved from.
    const std::string_view all = original_;
    if (all.starts_with(kByteOrderMark)) bomSize_ = kByteOrderMark.size();
    // The whole file decides: a single invalid sequence makes all of it Windows-1251, and a
    // leading mark is still skipped then.
    codePage_ = IsValidUtf8(all) ? CodePage::Utf8 : CodePage::Windows1251;

    std::size_t lfs = 0;
    std::size_t crlfs = 0;
    decoded_.reserve(all.size());
    std::size_t characters = 0;
    for (std::size_t byte = bomSize_; byte < all.size();) {
        // Recorded before the character is decoded, so both offsets lie on a character's start. CR
        // LF counts as one character. 130 characters give checkpoints at characters 0, 64 and 128,
        // and one more at the end.
        if (characters++ % kCheckpointEvery == 0) checkpoints_.push_back({decoded_.size(), byte});
        std::size_t textSize = 0;
        std::size_t byteSize = 0;
        Step(byte, textSize, byteSize);
        const char c = all[byte];
        if (c == '\r' && byteSize == 2) {
            decoded_ += '\n';
            ++lfs;
            ++crlfs;
        } else if (c == '\r') {
            // A CR without LF gets a visible sign, so that newline is the text's only line end;
            // Encode turns the sign back into CR.
            decoded_ += kLoneCrSign;
        } else if (c == '\n') {
            decoded_ += '\n';
            ++lfs;
        } else if (codePage_ == CodePage::Utf8) {
            decoded_.append(all.substr(byte, byteSize));
        } else {
            decoded_ += Cp1251().decoded[static_cast<unsigned char>(c)];
        }
        byte += byteSize;
    }
    checkpoints_.push_back({decoded_.size(), all.size()});
    // Inserted line ends follow the majority, a tie going to CR LF: 3 of 6 passes (6 >= 6), 1 of 3
    // does not (2 < 3). Without the first test, a file with no line ends would pass as 0 >= 0.
    if (lfs > 0 && crlfs * 2 >= lfs) lineEnd_ = "\r\n";
    if (!decoded_.empty()) pieces_.push_back({false, 0, decoded_.size()});
}

// Measures the character at `byte` in both forms. The sizes must match what the constructor
// appends to the decoded text, or both offset mappings drift.
void EditedFile::Step(std::size_t byte, std::size_t& textSize, std::size_t& byteSize) const
{
    const auto c = static_cast<unsigned char>(original_[byte]);
    if (c == '\r') {
        const bool crlf = byte + 1 < original_.size() && original_[byte + 1] == '\n';
        textSize = crlf ? 1 : kLoneCrSign.size();
        byteSize = crlf ? 2 : 1;
    } else if (codePage_ == CodePage::Utf8) {
        textSize = byteSize = std::min(Utf8Length(c), original_.size() - byte);
    } else {
        byteSize = 1;
        textSize = Cp1251().decoded[c].size();
    }
}

std::size_t EditedFile::ByteOfDecoded(std::size_t text) const
{
    // Finds the last checkpoint at or before the offset, which leaves at most 64 characters to
    // walk. In plain ASCII without a mark, offset 100 starts from checkpoint 64 and takes 36
    // steps.
    auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), text,
                               [](std::size_t t, const Checkpoint& c) { return t < c.text; });
    --at;  // the first checkpoint is at text 0, or the text is empty and it is the only one
    std::size_t t = at->text;
    std::size_t b = at->byte;
    while (t < text && b < original_.size()) {
        std::size_t textSize = 0;
        std::size_t byteSize = 0;
        Step(b, textSize, byteSize);
        // An offset inside a character gives the byte where that character starts.
        if (t + textSize > text) break;
        t += textSize;
        b += byteSize;
    }
    return b;
}

std::size_t EditedFile::DecodedOfByte(std::size_t byte) const
{
    auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), byte,
                               [](std::size_t b, const Checkpoint& c) { return b < c.byte; });
    // A byte inside the byte order mark comes before the first checkpoint; it maps to text offset
    // 0.
    if (at != checkpoints_.begin()) --at;
    std::size_t t = at->text;
    std::size_t b = at->byte;
    while (b < byte && b < original_.size()) {
        std::size_t textSize = 0;
        std::size_t byteSize = 0;
        Step(b, textSize, byteSize);
        // The LF of a CR LF pair maps to the same newline as its CR.
        if (b + byteSize > byte) break;
        t += textSize;
        b += byteSize;
    }
    return t;
}

std::string EditedFile::Text() const
{
    std::string text;
    text.reserve(TextSize());
    for (const Piece& p : pieces_)
        text.append(std::string_view(p.typed ? typed_ : decoded_).substr(p.begin, p.size()));
    return text;
}

std::size_t EditedFile::TextSize() const
{
    std::size_t size = 0;
    for (const Piece& p : pieces_) size += p.size();
    return size;
}

// Gives the index of the piece that starts at `position`, cutting one in two if needed; the end of
// the text gives the piece count. With pieces of 5 and 4 bytes, position 7 cuts the second after 2
// bytes and returns 2.
std::size_t EditedFile::SplitAt(std::size_t position)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (position == offset) return i;
        // A copy, because the second half needs the old end after the first half has been
        // shortened.
        const Piece piece = pieces_[i];
        if (position < offset + piece.size()) {
            const std::size_t cut = piece.begin + (position - offset);
            pieces_[i].end = cut;
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, Piece{piece.typed, cut, piece.end});
            return i + 1;
        }
        offset += piece.size();
    }
    return pieces_.size();
}

void EditedFile::Replace(std::size_t position, std::size_t removed, std::string_view inserted)
{
    const std::size_t size = TextSize();
    position = std::min(position, size);
    // Comparing with what is left, rather than adding first, keeps a huge `removed` from
    // overflowing.
    removed = std::min(removed, size - position);
    // The earlier cut comes first: the later one cannot shift its index, whereas the reverse order
    // could leave `last` stale.
    const std::size_t first = SplitAt(position);
    const std::size_t last = SplitAt(position + removed);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    if (!inserted.empty()) {
        // The range is taken before the append. Typed text that is later removed stays in the
        // buffer, so other pieces' ranges remain valid.
        const Piece piece{true, typed_.size(), typed_.size() + inserted.size()};
        typed_.append(inserted);
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), piece);
    }
    // Pieces that follow each other in what they stand for become one again.
    std::vector<Piece> merged;
    merged.reserve(pieces_.size());
    for (const Piece& p : pieces_) {
        if (p.size() == 0) continue;
        // Typing "a" and then "b" after it gives typed ranges 0 to 1 and 1 to 2, which become 0 to
        // 2. Deleting an insertion likewise rejoins the decoded text around it.
        if (!merged.empty() && merged.back().typed == p.typed && merged.back().end == p.begin)
            merged.back().end = p.end;
        else
            merged.push_back(p);
    }
    pieces_ = std::move(merged);
}

std::string EditedFile::Encode(std::string_view text) const
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view character = text.substr(i, length);
        i += length;
        if (character == "\n") {
            bytes += lineEnd_;
        } else if (character == "\r" && i < text.size() && text[i] == '\n') {
            bytes += lineEnd_;  // a line end pasted as CR LF is the file's line end
            ++i;
        } else if (character == kLoneCrSign) {
            bytes += '\r';
        } else if (codePage_ == CodePage::Utf8) {
            bytes += character;
        } else {
            const auto& encoded = Cp1251().encoded;
            const auto found = encoded.find(std::string(character));
            // A character the code page lacks is written as its UTF-8 bytes; Unencodable counts
            // these.
            if (found != encoded.end()) bytes += found->second;
            else bytes += character;
        }
    }
    return bytes;
}

std::string EditedFile::PieceBytes(const Piece& piece) const
{
    if (piece.typed) return Encode(std::string_view(typed_).substr(piece.begin, piece.size()));
    // Copying the original keeps mixed line ends as they were, and even byte 0x98, which could not
    // be encoded back from its decoded form.
    const std::size_t from = ByteOfDecoded(piece.begin);
    return original_.substr(from, ByteOfDecoded(piece.end) - from);
}

std::string EditedFile::Bytes() const
{
    std::string bytes = original_.substr(0, bomSize_);
    for (const Piece& p : pieces_) bytes += PieceBytes(p);
    return bytes;
}

// Line and column count from 1 in the bytes that Bytes() gives, the column in bytes; the result is
// an offset into Text().
std::size_t EditedFile::TextOffsetOf(int line, int column) const
{
    const std::string bytes = Bytes();
    std::size_t start = 0;
    for (int l = 1; l < line; ++l) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) return TextSize();
        start = lf + 1;
    }
    // With no further LF, find gives the largest size_t, which the minimum turns into the end of
    // the file.
    std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    // The CR belongs to the line end only when an LF follows; at the very end of the file it is a
    // character of the line.
    if (end > start && end < bytes.size() && bytes[end - 1] == '\r') --end;
    std::size_t byte = std::min(start + static_cast<std::size_t>(std::max(column, 1) - 1), end);
    if (byte < bomSize_) return 0;

    std::size_t at = bomSize_;
    std::size_t text = 0;
    for (const Piece& p : pieces_) {
        const std::size_t pieceBytes = PieceBytes(p).size();
        if (byte < at + pieceBytes) {
            if (!p.typed) {
                const std::size_t from = ByteOfDecoded(p.begin);
                // Changes from an offset in the decoded text to one in the edited text: a piece at
                // text offset 10 that begins at decoded offset 40 puts decoded offset 43 at 13.
                return text + DecodedOfByte(from + (byte - at)) - p.begin;
            }
            const std::string_view typed = std::string_view(typed_).substr(p.begin, p.size());
            for (std::size_t i = 0; i < typed.size();) {
                const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(typed[i])), typed.size() - i);
                // Bytes and text advance separately, since their sizes differ: a Cyrillic letter
                // takes two bytes of text but one in Windows-1251.
                const std::size_t encoded = Encode(typed.substr(i, length)).size();
                if (byte < at + encoded) return text + i;
                at += encoded;
                i += length;
            }
            return text + typed.size();
        }
        at += pieceBytes;
        text += p.size();
    }
    return text;
}

std::size_t EditedFile::Unencodable() const
{
    if (codePage_ != CodePage::Windows1251) return 0;
    std::size_t count = 0;
    for (const Piece& p : pieces_) {
        // Decoded pieces are copied rather than encoded, so they cannot fail.
        if (!p.typed) continue;
        const std::string_view typed = std::string_view(typed_).substr(p.begin, p.size());
        for (std::size_t i = 0; i < typed.size();) {
            const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(typed[i])), typed.size() - i);
            const std::string character(typed.substr(i, length));
            i += length;
            if (character != "\n" && character != kLoneCrSign && !Cp1251().encoded.contains(character)) ++count;
        }
    }
    return count;
}

std::optional<std::string> SaveFileBytes(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, [bytes](FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); });
}

}  // namespace zorvanta
