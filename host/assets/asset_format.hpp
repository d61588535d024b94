// The byte layout of the packed asset table, shared by the packer (tools/assetpack) and the
// reader (AssetTable). Everything is little-endian; there are no timestamps or host details in
// it, so the same files always pack to the same bytes.
//
//   header   magic "BCAT", u32 version, u32 entry count, u32 index size in bytes
//   index    per entry, keys in strictly ascending byte order:
//              u16 key length, key bytes ("/assets/models/x.glb"),
//              u64 offset (from the start of the data area), u64 compressed size, u64 raw size
//   data     the brotli streams, one per entry, back to back
#pragma once

#include <cstddef>
#include <cstdint>

namespace bramble::assetfmt {

inline constexpr char MAGIC[4] = {'B', 'C', 'A', 'T'};
inline constexpr std::uint32_t VERSION = 1;
inline constexpr std::size_t HEADER_SIZE = 16;
inline constexpr std::size_t ENTRY_FIXED_SIZE = 2 + 8 + 8 + 8;

// Limits the reader enforces, so a damaged table cannot make it allocate without bound.
inline constexpr std::uint32_t MAX_ENTRIES = 1u << 20;
inline constexpr std::size_t MAX_KEY_LENGTH = 1024;
inline constexpr std::uint64_t MAX_ASSET_BYTES = 512ull << 20;

} // namespace bramble::assetfmt
