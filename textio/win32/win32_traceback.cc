// Frames from the system's stack walk (the unwind tables of the image), and
// routine names from the COFF symbol table that the linker leaves in the
// program's file unless it is stripped.
#include "textio/win32/win32_traceback.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "textio/routine_name.h"

namespace textio::win32 {
namespace {

// A routine of the image: where it starts (relative to the image) and its
// name as the linker keeps it.
struct Symbol {
  std::uintptr_t start;
  std::string name;
};

#pragma pack(push, 1)
struct CoffSymbol {
  union {
    char short_name[8];
    struct {
      std::uint32_t zeroes;
      std::uint32_t offset;  // into the string table
    } long_name;
  } name;
  std::uint32_t value;
  std::int16_t section;
  std::uint16_t type;
  std::uint8_t storage_class;
  std::uint8_t aux_count;
};
#pragma pack(pop)
static_assert(sizeof(CoffSymbol) == 18);

constexpr std::uint16_t function_type = 0x20;
constexpr std::uint8_t external_class = 2;
constexpr std::uint8_t static_class = 3;

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string module_path(HMODULE module) {
  std::string path(MAX_PATH, '\0');
  const DWORD length = ::GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}

// The bytes of a file from `offset` to its end; empty when it cannot be read.
std::string file_tail(const std::string& path, std::uint32_t offset) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  LARGE_INTEGER size{};
  LARGE_INTEGER start{};
  start.QuadPart = offset;
  if (::GetFileSizeEx(file, &size) && size.QuadPart > offset && ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart - offset));
    DWORD got = 0;
    std::size_t at = 0;
    while (at < bytes.size() &&
           ::ReadFile(file, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &got, nullptr) && got > 0) {
      at += got;
    }
    bytes.resize(at);
  }
  ::CloseHandle(file);
  return bytes;
}

// The routines of the program's image, by their start; empty when its file
// has no symbol table.
std::vector<Symbol> read_symbols(HMODULE image) {
  const auto* base = reinterpret_cast<const unsigned char*>(image);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_FILE_HEADER& header = nt->FileHeader;
  std::vector<Symbol> symbols;
  if (header.PointerToSymbolTable == 0 || header.NumberOfSymbols == 0) return symbols;
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
  const std::string table = file_tail(module_path(image), header.PointerToSymbolTable);
  const std::size_t symbols_size = std::size_t{header.NumberOfSymbols} * sizeof(CoffSymbol);
  if (table.size() < symbols_size) return symbols;
  const std::string_view strings = std::string_view(table).substr(symbols_size);
  for (std::size_t k = 0; k < header.NumberOfSymbols; ++k) {
    CoffSymbol symbol;
    std::memcpy(&symbol, table.data() + k * sizeof(CoffSymbol), sizeof symbol);
    k += symbol.aux_count;
    if (symbol.type != function_type || symbol.section < 1 || symbol.section > header.NumberOfSections) continue;
    if (symbol.storage_class != external_class && symbol.storage_class != static_class) continue;
    std::string name;
    if (symbol.name.long_name.zeroes == 0) {
      const std::size_t at = symbol.name.long_name.offset;
      if (at >= strings.size()) continue;
      name = std::string(strings.substr(at, strings.find('\0', at) - at));
    } else {
      name = std::string(symbol.name.short_name, strnlen(symbol.name.short_name, sizeof symbol.name.short_name));
    }
    symbols.push_back({sections[symbol.section - 1].VirtualAddress + std::uintptr_t{symbol.value}, std::move(name)});
  }
  std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
  return symbols;
}

const std::vector<Symbol>& program_symbols() {
  static const std::vector<Symbol> symbols = read_symbols(::GetModuleHandleA(nullptr));
  return symbols;
}

// Removes every `part` from `text`.
void erase_all(std::string& text, std::string_view part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// The routine's qualified name, without its parameter list, the anonymous
// namespaces it lies in and the ABI tags of its result: as short as the
// source names it.
std::string short_routine_name(const std::string& name) {
  std::string routine = routine_name(name.c_str());
  erase_all(routine, "(anonymous namespace)::");
  erase_all(routine, "[abi:cxx11]");
  return routine;
}

// The routine that holds `offset` of the program's image: the last one
// that starts at or before it.
std::string routine_at(std::uintptr_t offset) {
  const std::vector<Symbol>& symbols = program_symbols();
  auto after = std::upper_bound(symbols.begin(), symbols.end(), offset,
                                [](std::uintptr_t at, const Symbol& symbol) { return at < symbol.start; });
  if (after == symbols.begin()) return {};
  return short_routine_name(std::prev(after)->name);
}

// The frame of a return address; none for an address in no image, where
// the walk has gone past the thread's first frame.
std::optional<CallFrame> frame_at(std::uintptr_t return_address) {
  // The call instruction's last byte, one before the return address: in
  // the calling routine even when the call is its last instruction.
  const std::uintptr_t pc = return_address - 1;
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(pc), &module)) {
    return std::nullopt;
  }
  CallFrame frame;
  frame.image = base_name(module_path(module));
  // Relative to the image, so that it stays the same from run to run.
  frame.pc = pc - reinterpret_cast<std::uintptr_t>(module);
  if (module == ::GetModuleHandleA(nullptr)) frame.routine = routine_at(frame.pc);
  return frame;
}

}  // namespace

std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) {
  constexpr int deepest = 62;  // the most the stack walk takes
  void* addresses[deepest];
  const int depth = ::RtlCaptureStackBackTrace(0, deepest, addresses, nullptr);
  std::vector<CallFrame> frames;
  bool reached = false;
  for (int k = 0; k < depth && static_cast<int>(frames.size()) < limit; ++k) {
    const auto address = reinterpret_cast<std::uintptr_t>(addresses[k]);
    if (!reached && address != caller) continue;
    reached = true;
    std::optional<CallFrame> frame = frame_at(address);
    if (!frame) break;
    frames.push_back(std::move(*frame));
  }
  return frames;
}

}  // namespace textio::win32
