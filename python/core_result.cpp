// One run as the Python module keeps it, and its bytes for pickle.
#include "core_result.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "input/input_source.h"

namespace zorvanta {

// Writer and Reader copy numbers byte for byte with no swapping, so a big-endian build would write
// states that other machines misread; it is stopped at compile time instead.
static_assert(std::endian::native == std::endian::little, "the state is written as the machine holds numbers");

// `keep` is turned into what the run is asked to hold, and what cannot be asked for is cleared
// afterwards. NoPicture, for example, has the report and built points kept, but no bitmap.
CoreResult RunOnce(const Construction& files, const std::string& lText, PixelSize size, bool nomera, Keep keep)
{
    const BytesInput input(files.points, files.commands);
    RunRequest request;
    request.input = &input;
    request.lText = lText;
    request.nomera = nomera;
    request.size = size;
    request.report = keep == Keep::Table ? ReportTo::None : ReportTo::Memory;
    request.keep.report = keep != Keep::Table;
    request.keep.points = keep != Keep::Table;
    request.keep.bitmap = keep == Keep::All;
    CoreResult r{RunConstruction(request)};
    // The dots stay whatever `keep` says, as they carry the fitted places; only the lines and
    // numbers go.
    if (keep != Keep::All) {
        r.run.picture.lines.clear();
        r.run.picture.numbers.clear();
    }
    return r;
}

namespace {

// The state has no field names or types, and LoadState tells layouts apart by this number alone. A
// change to what any Put function writes needs the matching Get changed and a new number here, or
// old pickles would be read as the wrong fields.
constexpr std::uint32_t kStateMark = 0x5A560002;  // "ZV", version 2

// Appends values with no tags or padding. Put takes its width from the argument's type, so a field
// whose type changes also changes the format, and the Get that names the type must follow.
class Writer {
public:
    template <typename T>
    void Put(T value)
    {
        // Keeps out pointers and structs, whose raw bytes would mean nothing or include padding,
        // and enums too, which callers cast to a byte.
        static_assert(std::is_arithmetic_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // The length goes first, in 8 bytes, so the text may hold any byte, zeros included. An empty
    // string costs those 8 bytes.
    void Put(const std::string& text)
    {
        Put<std::uint64_t>(text.size());
        out_ += text;
    }
    std::string& out() { return out_; }

private:
    std::string out_;
};

// Failure is sticky: after one short read each later Get gives 0, Text gives an empty string and
// Count gives 0, so the Get functions can run to their end and be checked once. The string read
// must outlive the reader, which keeps only a reference.
class Reader {
public:
    explicit Reader(const std::string& in) : in_(in) {}
    template <typename T>
    T Get()
    {
        static_assert(std::is_arithmetic_v<T>);
        T value{};
        if (const char* bytes = Take(sizeof value)) std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    std::string Text()
    {
        const auto size = Get<std::uint64_t>();
        const char* bytes = Take(size);
        return bytes ? std::string(bytes, size) : std::string();
    }
    // The next `size` bytes; null (and the state refused) when fewer are left.
    const char* Take(std::uint64_t size)
    {
        // `at_` never passes the end, so the subtraction cannot wrap, whereas `at_ + size` could
        // with a huge size from a damaged state. At byte 90 of 100, a request for 12 is refused
        // and one for 10 passes.
        if (!ok_ || in_.size() - at_ < size) {
            ok_ = false;
            return nullptr;
        }
        const char* bytes = in_.data() + at_;
        at_ += size;
        return bytes;
    }
    // A count of items of at least `least` bytes each; 0 (and the state refused) when fewer bytes are left.
    std::size_t Count(std::size_t least)
    {
        const auto count = Get<std::uint64_t>();
        // Bounds the count before the caller resizes a vector by it. Dividing avoids the overflow
        // of count times least: with 100 bytes left and items of at least 37, 2 pass and 3 are
        // refused. `least` must not be 0.
        if (!ok_ || count > (in_.size() - at_) / least) ok_ = false;
        return ok_ ? count : 0;
    }
    bool ok() const { return ok_; }
    // Leftover bytes count as a failure too, so a state must be used up exactly.
    bool done() const { return ok_ && at_ == in_.size(); }

private:
    const std::string& in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

void PutBitmap(Writer& w, const std::optional<Bitmap>& bitmap)
{
    w.Put<std::uint8_t>(bitmap ? 1 : 0);
    if (!bitmap) return;
    w.Put<std::int32_t>(bitmap->width());
    w.Put<std::int32_t>(bitmap->height());
    const auto& pixels = bitmap->pixels();
    // One bit can give back only two colours, so a single pixel of another colour makes the whole
    // bitmap go out at 4 bytes a pixel.
    bool blackAndWhite = true;
    for (std::uint32_t p : pixels)
        if (p != kBlack && p != kWhite) {
            blackAndWhite = false;
            break;
        }
    w.Put<std::uint8_t>(blackAndWhite ? 1 : 0);
    if (!blackAndWhite) {
        w.out().append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t));
        return;
    }
    // Bits run on across row ends, highest bit first, a set bit for black. Pixel 10 is in byte 1
    // under mask 0x80 >> 2 = 0x20; 9 pixels take 2 bytes.
    std::string bits((pixels.size() + 7) / 8, '\0');
    for (std::size_t n = 0; n < pixels.size(); ++n)
        if (pixels[n] == kBlack) bits[n / 8] = static_cast<char>(bits[n / 8] | (0x80 >> (n % 8)));
    w.out() += bits;
}

bool GetBitmap(Reader& r, std::optional<Bitmap>& bitmap)
{
    // A failed read gives 0 as well, so ok() tells a state without a bitmap from one cut short.
    if (r.Get<std::uint8_t>() == 0) return r.ok();
    const auto width = r.Get<std::int32_t>();
    const auto height = r.Get<std::int32_t>();
    const auto packed = r.Get<std::uint8_t>();
    // The sides are checked before they are multiplied or allocated: a negative one would turn
    // into a huge count in the cast.
    if (!r.ok() || width < 1 || height < 1 || !WithinPictureLimits(PixelSize{width, height})) return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The data is claimed before the bitmap is made, so a truncated state allocates no pixels.
    const char* data = r.Take(packed ? (count + 7) / 8 : count * sizeof(std::uint32_t));
    if (!data) return false;
    bitmap.emplace(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap->row(y);
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (!packed) {
            std::memcpy(row, data + first * sizeof(std::uint32_t), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const std::size_t n = first + static_cast<std::size_t>(x);
            row[x] = (static_cast<unsigned char>(data[n / 8]) & (0x80 >> (n % 8))) ? kBlack : kWhite;
        }
    }
    return true;
}

void PutPicture(Writer& w, const Picture& p)
{
    w.Put(p.width);
    w.Put(p.height);
    w.Put(p.H);
    w.Put<std::uint64_t>(p.dots.size());
    for (const PictureDot& d : p.dots) {
        w.Put(d.number), w.Put(d.P), w.Put(d.Q), w.Put(d.X), w.Put(d.Y);
        w.Put<std::uint8_t>(d.drawn ? 1 : 0);
    }
    w.Put<std::uint64_t>(p.lines.size());
    for (const PictureLine& l : p.lines) {
        w.Put(l.command), w.Put<std::uint8_t>(l.kind == LineKind::Dotted ? 1 : 0), w.Put(l.from), w.Put(l.to);
        w.Put(l.fromP), w.Put(l.fromQ), w.Put(l.toP), w.Put(l.toQ);
        w.Put(l.fromX), w.Put(l.fromY), w.Put(l.toX), w.Put(l.toY);
    }
    w.Put<std::uint64_t>(p.numbers.size());
    for (const PictureNumber& n : p.numbers) {
        w.Put(n.number), w.Put(n.text), w.Put(n.P), w.Put(n.Q), w.Put(n.dx), w.Put(n.dy), w.Put(n.X), w.Put(n.Y);
    }
}

void GetPicture(Reader& r, Picture& p)
{
    p.width = r.Get<std::int32_t>();
    p.height = r.Get<std::int32_t>();
    p.H = r.Get<std::int32_t>();
    // 37 is the bytes PutPicture writes for a dot: 4 for the number, 4 times 8 for P, Q, X and Y,
    // 1 for drawn. The sizes passed to Count must follow any change of fields.
    p.dots.resize(r.Count(37));
    for (PictureDot& d : p.dots) {
        d.number = r.Get<std::int32_t>(), d.P = r.Get<double>(), d.Q = r.Get<double>();
        d.X = r.Get<std::int64_t>(), d.Y = r.Get<std::int64_t>(), d.drawn = r.Get<std::uint8_t>() != 0;
    }
    // 77 bytes a line: three 4-byte integers, 1 for the kind, and eight 8-byte coordinates.
    p.lines.resize(r.Count(77));
    for (PictureLine& l : p.lines) {
        l.command = r.Get<std::int32_t>();
        l.kind = r.Get<std::uint8_t>() ? LineKind::Dotted : LineKind::Solid;
        l.from = r.Get<std::int32_t>(), l.to = r.Get<std::int32_t>();
        l.fromP = r.Get<double>(), l.fromQ = r.Get<double>(), l.toP = r.Get<double>(), l.toQ = r.Get<double>();
        l.fromX = r.Get<std::int64_t>(), l.fromY = r.Get<std::int64_t>();
        l.toX = r.Get<std::int64_t>(), l.toY = r.Get<std::int64_t>();
    }
    // 52 is the least a number takes, with empty text: 12 for three integers, 8 for the text's
    // length, 32 for P, Q, X and Y.
    p.numbers.resize(r.Count(52));
    for (PictureNumber& n : p.numbers) {
        n.number = r.Get<std::int32_t>(), n.text = r.Text(), n.P = r.Get<double>(), n.Q = r.Get<double>();
        n.dx = r.Get<std::int32_t>(), n.dy = r.Get<std::int32_t>();
        n.X = r.Get<std::int64_t>(), n.Y = r.Get<std::int64_t>();
    }
}

void PutBuilt(Writer& w, const std::vector<BuiltPoint>& built)
{
    w.Put<std::uint64_t>(built.size());
    for (const BuiltPoint& b : built) {
        w.Put(b.number), w.Put(b.x), w.Put(b.y), w.Put(b.z), w.Put(b.P), w.Put(b.Q);
        w.Put(b.command), w.Put(b.kind), w.Put(b.base1), w.Put(b.base2);
        w.Put(b.label), w.Put(b.line), w.Put(b.X), w.Put(b.Y), w.Put<std::uint8_t>(b.drawn ? 1 : 0);
    }
}

void GetBuilt(Reader& r, std::vector<BuiltPoint>& built)
{
    // 89 with an empty label: six 4-byte integers, seven 8-byte numbers, 8 for the label's length
    // and 1 for drawn.
    built.resize(r.Count(89));
    for (BuiltPoint& b : built) {
        b.number = r.Get<std::int32_t>();
        b.x = r.Get<double>(), b.y = r.Get<double>(), b.z = r.Get<double>();
        b.P = r.Get<double>(), b.Q = r.Get<double>();
        b.command = r.Get<std::int32_t>(), b.kind = r.Get<std::int32_t>();
        b.base1 = r.Get<std::int32_t>(), b.base2 = r.Get<std::int32_t>();
        b.label = r.Text(), b.line = r.Get<std::int32_t>();
        b.X = r.Get<std::int64_t>(), b.Y = r.Get<std::int64_t>(), b.drawn = r.Get<std::uint8_t>() != 0;
    }
}

void PutBoxes(Writer& w, const std::vector<RunBox>& boxes)
{
    w.Put<std::uint64_t>(boxes.size());
    for (const RunBox& box : boxes) {
        w.Put<std::uint8_t>(box.kind == BoxKind::Error ? 1 : 0);
        w.Put(box.text), w.Put(box.meaning);
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(box.stage)), w.Put(box.k);
    }
}

bool GetBoxes(Reader& r, std::vector<RunBox>& boxes)
{
    // 22 with both texts empty: 1 for the kind, 8 and 8 for the lengths, 1 for the stage, 4 for k.
    boxes.resize(r.Count(22));
    for (RunBox& box : boxes) {
        box.kind = r.Get<std::uint8_t>() ? BoxKind::Error : BoxKind::Message;
        box.text = r.Text(), box.meaning = r.Text();
        const auto stage = r.Get<std::uint8_t>();
        // Tested before the cast, so no byte outside the enum's range becomes a stage. A stage
        // numbered above Drawing would need this bound raised.
        if (stage > static_cast<std::uint8_t>(RunStage::Drawing)) return false;
        box.stage = static_cast<RunStage>(stage);
        box.k = r.Get<std::int32_t>();
    }
    return r.ok();
}

}  // namespace

std::string SaveState(const CoreResult& result)
{
    const RunOutcome& run = result.run;
    Writer w;
    w.Put(kStateMark);
    w.Put<std::uint8_t>(static_cast<std::uint8_t>(run.end));
    PutBoxes(w, run.boxes);
    w.Put(run.report);
    // The flag tells a run without L from one whose L is 0; the value is written either way, so
    // the field keeps its width.
    w.Put<std::uint8_t>(run.L ? 1 : 0);
    w.Put<std::int32_t>(run.L.value_or(0));
    PutBuilt(w, run.details.points);
    PutPicture(w, run.picture);
    PutBitmap(w, run.bitmap);
    // out() returns a reference, so without the move the whole state would be copied.
    return std::move(w.out());
}

std::optional<CoreResult> LoadState(const std::string& state)
{
    Reader r(state);
    // An empty or too short state reads as 0 here, which is not the mark, and is refused as well.
    if (r.Get<std::uint32_t>() != kStateMark) return std::nullopt;
    CoreResult result;
    RunOutcome& run = result.run;
    const auto end = r.Get<std::uint8_t>();
    if (end >= kRunEnds.size()) return std::nullopt;
    run.end = static_cast<RunEnd>(end);
    if (!GetBoxes(r, run.boxes)) return std::nullopt;
    run.report = r.Text();
    const bool converted = r.Get<std::uint8_t>() != 0;
    const auto L = r.Get<std::int32_t>();
    if (converted) run.L = L;
    GetBuilt(r, run.details.points);
    GetPicture(r, run.picture);
    // GetBuilt, GetPicture and the report's Text return no status; done() catches their failures
    // here, before the half-filled result could be returned.
    if (!GetBitmap(r, run.bitmap) || !r.done()) return std::nullopt;
    return result;
}

}  // namespace zorvanta
