#include "search/stored_paths.h"

#include "platform/path_codec.h"
#include "platform/prefault.h"

#include <cstring>

namespace {

// A name is stored as its length (7 bits a byte, low bits first, the high
// bit set on every byte but the last) followed by its bytes.
size_t lengthBytes(size_t n)
{
    size_t bytes = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++bytes;
    }
    return bytes;
}

char* writeLength(char* out, size_t n)
{
    while (n >= 0x80) {
        *out++ = char(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *out++ = char(n);
    return out;
}

std::string_view readName(const char* in)
{
    size_t n = 0;
    unsigned shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*in++);
        n |= size_t(b & 0x7F) << shift;
        if (b < 0x80)
            break;
        shift += 7;
    }
    return std::string_view(in, n);
}

} // namespace

char* StoredPaths::Arena::take(size_t n)
{
    if (!fits(n)) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        // The first block of a short list stays nearly empty: only the pages
        // it fills are taken.
        if (current_ != kNone)
            platform::prefault(blocks_.back().get(), kBlockBytes);
        current_ = uint32_t(blocks_.size() - 1);
        used_ = 0;
    }
    char* p = blocks_[current_].get() + used_;
    used_ += n;
    return p;
}

char* StoredPaths::Arena::takeOwn(size_t n)
{
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(n));
    return blocks_.back().get();
}

char* StoredPaths::Arena::store(std::string_view bytes)
{
    char* p = bytes.size() > kLargeItem ? takeOwn(bytes.size()) : take(bytes.size());
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

void StoredPaths::Arena::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    current_ = kNone;
    used_ = 0;
}

const StoredPaths::Folder* StoredPaths::findOnChain(std::string_view prefix)
{
    while (!chain_.empty()) {
        const Folder& top = folders_[chain_.back()];
        const std::string_view known = std::string_view(chainPrefix_).substr(0, top.prefixBytes);
        if (known == prefix)
            return &top;
        if (prefix.starts_with(known))
            return nullptr; // a folder above it: it stays on the chain
        chain_.pop_back();
    }
    return nullptr;
}

char* StoredPaths::storeName(std::string_view name, uint32_t& block)
{
    const size_t n = lengthBytes(name.size()) + name.size();
    char* p;
    if (n > Arena::kLargeItem) {
        p = names_.takeOwn(n);
        block = names_.last();
    } else {
        p = names_.take(n);
        block = names_.current();
    }
    char* bytes = writeLength(p, name.size());
    if (!name.empty())
        std::memcpy(bytes, name.data(), name.size());
    return p;
}

uint32_t StoredPaths::newFolder(const char* part, uint32_t parent, size_t prefixBytes,
                                uint32_t namesBlock, uint32_t length16)
{
    folders_.push_back(Folder{part, namesBlock, parent, uint32_t(prefixBytes), length16});
    return uint32_t(folders_.size() - 1);
}

std::string_view StoredPaths::partOf(const Folder& f) const
{
    const uint32_t start = f.parent == kNoParent ? 0 : folders_[f.parent].prefixBytes;
    return std::string_view(f.part, f.prefixBytes - start);
}

StoredPaths::Ref StoredPaths::add(std::string_view path, size_t split, uint32_t length16,
                                  uint32_t name16)
{
    const std::string_view prefix = path.substr(0, split);
    const std::string_view name = path.substr(split);
    if (lengthBytes(name.size()) + name.size() > Arena::kLargeItem)
        return addSeparate(path, split, length16);
    // Lengths are kept modulo 2^32, so the prefix's length plus the name's
    // gives back exactly the length the caller gave.
    if (name16 == kUncounted)
        name16 = uint32_t(platform::decodedLength(name));
    const uint32_t prefix16 = length16 - name16;

    uint32_t block = 0;
    char* stored = storeName(name, block);
    const Folder* known = findOnChain(prefix);
    uint32_t folder;
    if (known && known->namesBlock == block && known->length16 == prefix16) {
        folder = chain_.back();
    } else if (known) {
        // The same folder in a new name block keeps its stored prefix.
        folder = newFolder(known->part, known->parent, prefix.size(), block, prefix16);
        chain_.back() = folder;
    } else {
        // The folder left on the chain holds a prefix of this one.
        const uint32_t parent = chain_.empty() ? kNoParent : chain_.back();
        const size_t start = chain_.empty() ? 0 : folders_[parent].prefixBytes;
        const char* part = prefixes_.store(prefix.substr(start));
        folder = newFolder(part, parent, prefix.size(), block, prefix16);
        chain_.push_back(folder);
        chainPrefix_.assign(prefix);
    }
    return Ref{folder, uint32_t(stored - names_.block(block))};
}

StoredPaths::Ref StoredPaths::addSeparate(std::string_view path, size_t split, uint32_t length16)
{
    const std::string_view prefix = path.substr(0, split);
    const std::string_view name = path.substr(split);
    const uint32_t prefix16 = length16 - uint32_t(platform::decodedLength(name));
    uint32_t block = 0;
    char* stored = storeName(name, block);
    const uint32_t folder =
        newFolder(prefixes_.store(prefix), kNoParent, prefix.size(), block, prefix16);
    return Ref{folder, uint32_t(stored - names_.block(block))};
}

std::string_view StoredPaths::prefix(Ref ref) const
{
    if (ref.folder == builtFolder_)
        return builtPrefix_;
    // The parts from the folder up to the first one with no parent, or to
    // the one put together last, which a folder below it continues.
    builtParts_.clear();
    uint32_t f = ref.folder;
    for (; f != kNoParent; f = folders_[f].parent) {
        if (f == builtFolder_)
            break;
        builtParts_.push_back(f);
    }
    if (f == kNoParent)
        builtPrefix_.clear();
    else
        builtPrefix_.resize(folders_[f].prefixBytes);
    for (auto it = builtParts_.rbegin(); it != builtParts_.rend(); ++it)
        builtPrefix_.append(partOf(folders_[*it]));
    builtFolder_ = ref.folder;
    return builtPrefix_;
}

std::string_view StoredPaths::name(Ref ref) const
{
    return readName(names_.block(folders_[ref.folder].namesBlock) + ref.name);
}

uint32_t StoredPaths::length16(Ref ref) const
{
    return folders_[ref.folder].length16 + uint32_t(platform::decodedLength(name(ref)));
}

void StoredPaths::appendPath(std::string& out, Ref ref) const
{
    out.append(prefix(ref));
    out.append(name(ref));
}

bool StoredPaths::equals(Ref ref, std::string_view bytes) const
{
    const std::string_view p = prefix(ref);
    return bytes.starts_with(p) && bytes.substr(p.size()) == name(ref);
}

void StoredPaths::clear()
{
    folders_.clear();
    chain_.clear();
    chain_.shrink_to_fit();
    chainPrefix_ = std::string();
    builtFolder_ = kNoParent;
    builtPrefix_ = std::string();
    builtParts_ = std::vector<uint32_t>();
    prefixes_.clear();
    names_.clear();
}
