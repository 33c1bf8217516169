/*
 * Parses an ncdu or gdu JSON export with RapidJSON's event reader and builds an NcduTree from the
 * events. ChunkStream feeds the parser the source one 65536-byte buffer at a time. ExportHandler
 * keeps a stack of contexts (outer array, header object, folder arrays, entry objects) so it knows
 * what each value means. It fills the header and calls openFolder, addFile and closeFolder on the
 * tree in document order. readNcduExport runs the parse and reports the handler's own error first,
 * then a file cut short, then any other parse failure.
 */
#include "lists/ncdu_reader.h"

#include <cctype>
#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The bytes of `read` as a RapidJSON input stream, a buffer at a time. The
// byte after the last one reads as NUL, which RapidJSON takes for the end.
class ChunkStream {
public:
    using Ch = char;

    // The buffer is one byte longer than a read asks for, so a NUL always fits after the last byte
    // of the final short buffer. The first fill happens here, so Peek works before any Take.
    explicit ChunkStream(const std::function<size_t(char*, size_t)>& read)
        : read_(read), buffer_(std::make_unique<char[]>(kBufferBytes + 1))
    {
        fill();
    }

    Ch Peek() const { return *current_; }
    // When it hands out the last byte of a full buffer, it reads the next buffer. At the end of
    // input, current_ stays on the NUL, so every later Take returns NUL.
    Ch Take()
    {
        const Ch c = *current_;
        if (current_ < last_)
            ++current_;
        else if (!end_)
            fill();
        return c;
    }
    size_t Tell() const { return before_ + size_t(current_ - buffer_.get()); }
    // The bytes read from the source so far.
    size_t bytesRead() const { return before_ + filled_; }
    bool atEnd() const { return end_; }

    // Writing, which RapidJSON asks of a stream it parses in place: never.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

private:
    static constexpr size_t kBufferBytes = size_t(1) << 16;

    // A read shorter than the buffer, 0 included, ends the source: a NUL is placed after its bytes
    // and last_ is moved onto it. For example, 10 bytes read puts last_ at index 10, the NUL. A
    // source must therefore fill each buffer fully until its real end.
    void fill()
    {
        before_ += filled_;
        filled_ = read_(buffer_.get(), kBufferBytes);
        current_ = buffer_.get();
        last_ = buffer_.get() + filled_ - 1;
        if (filled_ < kBufferBytes) {
            buffer_[filled_] = '\0';
            ++last_;
            end_ = true;
        }
    }

    // Held by reference, so the function passed in must outlive the stream.
    const std::function<size_t(char*, size_t)>& read_;
    std::unique_ptr<char[]> buffer_;
    char* current_ = nullptr;
    char* last_ = nullptr;
    size_t before_ = 0; // bytes of the buffers before this one
    size_t filled_ = 0;
    bool end_ = false;
};

// A name for an entry inside a folder: not empty, not "." or "..", and without "/" or NUL, so it
// names exactly one entry in its folder.
bool isFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The events of the parser, read against the layout of an export.
class ExportHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ExportHandler> {
public:
    ExportHandler(NcduTree& tree, NcduHeader& header, const std::atomic<bool>* cancel,
                  std::atomic<int64_t>* progress, const ChunkStream& stream)
        : tree_(tree), header_(header), cancel_(cancel), progress_(progress), stream_(stream)
    {
    }

    // Returning false only tells the parser to stop, so readNcduExport reports this before
    // RapidJSON's own result.
    NcduReadError error;
    // The whole export was read (the outer array closed after the folder).
    bool complete = false;

    // In the outer array, index 3 is the start folder and any array after it is skipped whole.
    // Inside a folder, an array after the folder's own object is a subfolder. An array where a
    // version or the header belongs is invalid.
    bool StartArray()
    {
        if (skipping())
            return ++skipDepth_, true;
        if (contexts_.empty())
            return contexts_.push_back({Context::Outer}), true;
        Context& top = contexts_.back();
        const size_t index = top.index++;
        switch (top.kind) {
        case Context::Outer:
            if (index == 3)
                return contexts_.push_back({Context::Folder}), true;
            if (index > 3)
                return ++skipDepth_, true;
            return invalid(index < 2 ? "the version is not a number" : "no header object");
        case Context::Folder:
            if (index == 0)
                return invalid("a folder does not begin with its own object");
            return contexts_.push_back({Context::Folder}), true;
        case Context::Entry:
        case Context::Header:
            return ++skipDepth_, true; // the value of a key of no interest
        }
        return true;
    }

    // closeFolder is called only when openFolder was, which keeps the two calls balanced for
    // folders that were left out. For example, [1,0,{...}] closes with index 3 and gives "it holds
    // no folder".
    bool EndArray(rapidjson::SizeType)
    {
        if (skipping())
            return --skipDepth_, true;
        const Context top = contexts_.back();
        contexts_.pop_back();
        if (top.kind == Context::Outer) {
            if (top.index < 4)
                return invalid("it holds no folder");
            complete = true;
            return true;
        }
        if (top.index == 0)
            return invalid("a folder does not begin with its own object");
        if (top.folderKept)
            tree_.closeFolder();
        return true;
    }

    // Each object in a folder array starts a new entry: the gathered facts and name are reset, and
    // the array's first object is marked as the folder's own.
    bool StartObject()
    {
        if (skipping())
            return ++skipDepth_, true;
        if (contexts_.empty())
            return invalid("it does not begin with \"[\"");
        Context& top = contexts_.back();
        const size_t index = top.index++;
        switch (top.kind) {
        case Context::Outer:
            if (index == 2)
                return contexts_.push_back({Context::Header}), true;
            if (index > 3)
                return ++skipDepth_, true;
            return invalid(index < 2 ? "the version is not a number" : "the start is no folder");
        case Context::Folder:
            facts_ = NcduTree::Facts();
            name_.clear();
            hasName_ = false;
            contexts_.push_back({Context::Entry});
            contexts_.back().ownObject = index == 0;
            return true;
        case Context::Entry:
        case Context::Header:
            return ++skipDepth_, true;
        }
        return true;
    }

    // Keys inside skipped values are not read, so the next key of the current object is what
    // replaces key_.
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (!skipping())
            key_ = fieldOf(std::string_view(text, length));
        return true;
    }

    bool EndObject(rapidjson::SizeType)
    {
        if (skipping())
            return --skipDepth_, true;
        const Context top = contexts_.back();
        contexts_.pop_back();
        if (top.kind == Context::Header) {
            // The header's program name is known once the header closes; "gdu" makes later
            // entries' hlnkc set facts_.counted.
            gdu_ = header_.programName == "gdu";
            return true;
        }
        return endEntry(top.ownObject);
    }

    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view value(text, length);
        if (skipping())
            return true;
        switch (scalarPlace()) {
        case Place::Outside:
            return invalid("it does not begin with \"[\"");
        case Place::Version:
            return invalid("the version is not a number");
        case Place::Elsewhere:
            return invalid("a folder holds a text where an entry belongs");
        case Place::Header:
            if (key_ == Field::Progname)
                header_.programName = value;
            else if (key_ == Field::Progver)
                header_.programVersion = value;
            return true;
        case Place::Entry:
            if (key_ == Field::Name) {
                name_.assign(value);
                hasName_ = true;
            } else if (key_ == Field::Excluded) {
                facts_.excluded = true;
            }
            return true;
        case Place::Ignored:
            return true;
        }
        return true;
    }

    bool Uint64(uint64_t value)
    {
        // A number above INT64_MAX keeps its bits for dev and ino but has no value. As a version,
        // size or time it is rejected, and as a timestamp it is left unset.
        const bool fits = value <= uint64_t(INT64_MAX);
        return number(value, fits ? int64_t(value) : 0, fits);
    }
    // A negative number keeps its two's-complement bits, so a negative dev or ino is stored as a
    // large unsigned value.
    bool Int64(int64_t value) { return number(uint64_t(value), value, true); }
    bool Uint(unsigned value) { return Uint64(value); }
    bool Int(int value) { return Int64(value); }
    // A fraction is ignored except where a version, size or time stands; there it is invalid.
    bool Double(double)
    {
        if (skipping())
            return true;
        const Place place = scalarPlace();
        if (place == Place::Outside)
            return invalid("it does not begin with \"[\"");
        if (place == Place::Version)
            return invalid("the version is not a whole number");
        if (place == Place::Elsewhere)
            return invalid("a folder holds a number where an entry belongs");
        if (place == Place::Entry && (key_ == Field::Asize || key_ == Field::Mtime))
            return invalid("a size or time is not a whole number");
        return true;
    }

    bool Bool(bool value)
    {
        if (skipping())
            return true;
        const Place place = scalarPlace();
        if (!valueAllowed(place))
            return false;
        if (place == Place::Entry) {
            if (key_ == Field::Hlnkc)
                facts_.linked = value;
            else if (key_ == Field::ReadError)
                facts_.readError = value;
            else if (key_ == Field::Excluded)
                facts_.excluded = value;
        }
        return true;
    }

    bool Null()
    {
        if (skipping())
            return true;
        return valueAllowed(scalarPlace());
    }

private:
    // One level of nesting; contexts_ runs from the outer array down to the innermost open folder
    // or entry.
    struct Context {
        enum Kind { Outer, Header, Folder, Entry };
        Kind kind;
        size_t index = 0;        // Outer, Folder: values met so far
        bool ownObject = false;  // Entry: a folder's own object
        bool folderKept = false; // Folder: its folder is in the tree
    };
    // Where a number, text or other single value stands.
    enum class Place { Outside, Version, Header, Entry, Elsewhere, Ignored };
    // The keys of interest of the objects.
    enum class Field {
        Other,
        Name,
        Asize,
        Mtime,
        Dev,
        Ino,
        Hlnkc,
        ReadError,
        Excluded,
        Progname,
        Progver,
        Timestamp
    };

    // Unknown keys map to Other; values under them are read but stored nowhere.
    static Field fieldOf(std::string_view key)
    {
        static constexpr std::pair<std::string_view, Field> kKeys[] = {
            {"name", Field::Name},
            {"asize", Field::Asize},
            {"mtime", Field::Mtime},
            {"dev", Field::Dev},
            {"ino", Field::Ino},
            {"hlnkc", Field::Hlnkc},
            {"read_error", Field::ReadError},
            {"excluded", Field::Excluded},
            {"progname", Field::Progname},
            {"progver", Field::Progver},
            {"timestamp", Field::Timestamp}};
        for (const auto& [text, id] : kKeys)
            if (key == text)
                return id;
        return Field::Other;
    }

    bool skipping() const { return skipDepth_ > 0; }

    // Whether a value of no interest may stand at `place`.
    bool valueAllowed(Place place)
    {
        if (place == Place::Outside)
            return invalid("it does not begin with \"[\"");
        if (place == Place::Version)
            return invalid("the version is not a number");
        if (place == Place::Elsewhere)
            return invalid("a folder holds a value where an entry belongs");
        return true;
    }

    // A scalar in the outer array or in a folder also moves that context's index on, so later
    // arrays and objects see their true position. Outer indexes 0 and 1 are the version, 2 and 3
    // may not be scalars, and later ones are ignored.
    Place scalarPlace()
    {
        if (contexts_.empty())
            return Place::Outside;
        Context& top = contexts_.back();
        switch (top.kind) {
        case Context::Outer: {
            const size_t index = top.index++;
            if (index < 2)
                return Place::Version;
            return index > 3 ? Place::Ignored : Place::Elsewhere;
        }
        case Context::Folder:
            ++top.index;
            return Place::Elsewhere;
        case Context::Header:
            return Place::Header;
        case Context::Entry:
            return Place::Entry;
        }
        return Place::Ignored;
    }

    // A whole number: its bits, and its value when it fits an int64_t.
    bool number(uint64_t bits, int64_t value, bool fits)
    {
        if (skipping())
            return true;
        switch (scalarPlace()) {
        case Place::Outside:
            return invalid("it does not begin with \"[\"");
        case Place::Version: {
            // scalarPlace has already moved the index on, so 1 means the first value. For example,
            // [1, 2, ...] gives major 1 at index 1 and minor 2 at index 2. Numbers outside 0 to
            // 999999 become -1, and any major version other than 1 stops the parse.
            const bool major = contexts_.back().index == 1;
            const int version = fits && value >= 0 && value < 1000000 ? int(value) : -1;
            if (major) {
                header_.major = version;
                if (version != 1) {
                    error.kind = NcduReadError::Version;
                    return false;
                }
            } else {
                header_.minor = version;
            }
            return true;
        }
        case Place::Elsewhere:
            return invalid("a folder holds a number where an entry belongs");
        case Place::Header:
            if (key_ == Field::Timestamp && fits)
                header_.timestamp = value;
            return true;
        case Place::Entry:
            if (key_ == Field::Asize) {
                if (!fits || value < 0)
                    return invalid("a size is negative or too large");
                facts_.size = value;
            } else if (key_ == Field::Mtime) {
                if (!fits || value == kNoFileTime)
                    return invalid("a time is too large");
                facts_.mtime = value;
            } else if (key_ == Field::Dev) {
                facts_.device = bits;
            } else if (key_ == Field::Ino) {
                facts_.inode = bits;
            }
            return true;
        case Place::Ignored:
            return true;
        }
        return true;
    }

    // Called after the entry's context is popped, so the top of contexts_ is its folder, and a
    // size of 2 means the start folder. That folder's name may be a whole path with slashes, as
    // long as it is not empty and holds no NUL.
    bool endEntry(bool ownObject)
    {
        if (!hasName_)
            return invalid("an entry has no name");
        const bool start = ownObject && contexts_.size() == 2;
        if (start ? name_.empty() || name_.find('\0') != std::string::npos : !isFileName(name_))
            return invalid("an entry's name cannot be a file name: \"" + name_ + "\"");
        facts_.name = name_;
        facts_.counted = gdu_ && facts_.linked;
        Context& folder = contexts_.back();
        if (ownObject) {
            // An excluded folder (which an export does not write) is left out
            // with all it holds, as is one inside an excluded folder.
            const bool parentKept =
                contexts_.size() < 3 || contexts_[contexts_.size() - 2].folderKept;
            // A folder inside a folder that was left out finds folderKept false on its parent. It
            // is dropped, and so are its files, since its own folderKept stays false.
            if (parentKept && !facts_.excluded) {
                tree_.openFolder(facts_);
                folder.folderKept = true;
            }
        } else if (folder.folderKept && !facts_.excluded) {
            tree_.addFile(facts_);
        }
        // Every 4096 entries, kept or not, progress is stored and cancel is checked; a cancel ends
        // the parse as an error.
        if (++entries_ % 4096 == 0) {
            if (progress_)
                progress_->store(entries_, std::memory_order_relaxed);
            if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
                error.kind = NcduReadError::Cancelled;
                return false;
            }
        }
        return true;
    }

    // The offset is the stream position where the parser stood when this check failed.
    bool invalid(std::string detail)
    {
        error.kind = NcduReadError::Invalid;
        error.detail = std::move(detail);
        error.offset = stream_.Tell();
        return false;
    }

    NcduTree& tree_;
    NcduHeader& header_;
    const std::atomic<bool>* cancel_;
    std::atomic<int64_t>* progress_;
    const ChunkStream& stream_;
    std::vector<Context> contexts_;
    // Depth inside a value of no interest: each start inside it adds one, each end takes one, and
    // nothing is read until it is back to 0.
    size_t skipDepth_ = 0;
    Field key_ = Field::Other; // the key of the value to come
    NcduTree::Facts facts_;
    std::string name_;
    bool hasName_ = false;
    bool gdu_ = false;
    int64_t entries_ = 0;
};

} // namespace

NcduReadError readNcduExport(const std::function<size_t(char*, size_t)>& read, NcduTree& tree,
                             NcduHeader& header, const std::atomic<bool>* cancel,
                             std::atomic<int64_t>* progress)
{
    ChunkStream stream(read);
    ExportHandler handler(tree, header, cancel, progress, stream);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    if (handler.error.kind != NcduReadError::None)
        return handler.error;
    NcduReadError error;
    if (!result) {
        error.offset = result.Offset();
        // A failure at or past the last byte of a source that has ended means the bytes ran out,
        // so the file was cut short. An empty document is still invalid, and so is any failure
        // before the end.
        const bool atEnd = stream.atEnd() && error.offset >= stream.bytesRead();
        if (atEnd && result.Code() != rapidjson::kParseErrorDocumentEmpty) {
            error.kind = NcduReadError::Truncated;
        } else {
            error.kind = NcduReadError::Invalid;
            // "Invalid value." as "invalid value", like the other details.
            error.detail = rapidjson::GetParseError_En(result.Code());
            if (!error.detail.empty() && error.detail.back() == '.')
                error.detail.pop_back();
            if (!error.detail.empty())
                error.detail[0] = char(std::tolower(static_cast<unsigned char>(error.detail[0])));
        }
    } else if (!handler.complete) {
        error.kind = NcduReadError::Invalid;
        error.detail = "it is not an array";
    }
    return error;
}
