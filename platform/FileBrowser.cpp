// The file layer in the page's worker. The file the user chose stays the
// browser's: the worker hands it over as a Blob under a path (the module's
// blobFiles, a Map), and each read takes the next block of it with
// FileReaderSync, synchronous as the reader's reads are. So a file of any
// size is read and none is ever copied whole. Every other path is one of
// Emscripten's own file system, read by the POSIX layer beneath; the node
// tests count their files there.
#include <emscripten.h>

#include <cerrno>

#include "FilePosix.h"
#include "OsFile.h"

namespace {

// An open Blob is a slot of the module's openBlobs: its Blob, where the next
// read starts (a double, so past 4 GiB too), and the block the browser last
// gave. Each call to the browser costs more than its bytes, so it is asked
// for larger blocks than the reader's. Slots are handed out as handles below
// kNoFile, where no descriptor is. The module's readTime adds up the time
// the browser takes to give the blocks, a phase of the count that the
// worker reports.
EM_JS(int, BlobOpen, (const char* path), {
  const blob = Module.blobFiles && Module.blobFiles.get(UTF8ToString(path));
  if (!blob) return -1;
  const open = Module.openBlobs || (Module.openBlobs = []);
  let slot = open.indexOf(null);
  if (slot < 0) slot = open.length;
  open[slot] = { blob: blob, position: 0, block: new Uint8Array(0), blockStart: 0 };
  return slot;
});

// The bytes read, 0 at the end, -1 when the browser refused (the file
// changed while it was read) or gave fewer bytes than asked (it went away).
EM_JS(int, BlobRead, (int slot, unsigned char* buffer, int size, int blockSize), {
  const file = Module.openBlobs[slot];
  let offset = file.position - file.blockStart;
  if (offset < 0 || offset >= file.block.length) {
    const end = Math.min(file.position + Math.max(size, blockSize), file.blob.size);
    if (end <= file.position) return 0;
    const start = performance.now();
    try {
      file.block = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.blob.slice(file.position, end)));
    } catch (error) {
      return -1;
    }
    Module.readTime = (Module.readTime || 0) + performance.now() - start;
    // Each block is a new ArrayBuffer, freed only when V8 next collects its
    // young objects, and a count allocates too few of those to set one off:
    // unprompted, the blocks of a 1 GiB file pile up to hundreds of MB. A
    // few hundred KB of short-lived arrays, far cheaper than the block's
    // read, sets one off.
    const litter = [];
    for (let i = 0; i < 16384; i++) litter.push([i]);
    Module.litter = litter;
    if (file.block.length < end - file.position) return -1;
    file.blockStart = file.position;
    offset = 0;
  }
  const bytes = file.block.subarray(offset, offset + size);
  HEAPU8.set(bytes, buffer);
  file.position += bytes.length;
  return bytes.length;
});

EM_JS(void, BlobUnread, (int slot, int count), { Module.openBlobs[slot].position -= count; });

EM_JS(void, BlobClose, (int slot), { Module.openBlobs[slot] = null; });

constexpr TFileHandle kFirstBlob = kNoFile - 1;
// What each call to the browser reads. A call costs a few ms beyond its
// bytes: a 49 MB file reads in about 60 ms in blocks of 16 MiB, 95 ms in
// blocks of 4 MiB. Larger blocks read no faster, and each one raises the
// renderer's peak on a huge file (about 240 MB above the idle page at this
// size, 150 MB at 4 MiB).
constexpr int kBlockSize = 16 << 20;
// One read at most this many bytes: the reader asks for far fewer.
constexpr size_t kMaxBlobRead = size_t{1} << 30;

bool IsBlob(TFileHandle file) { return file <= kFirstBlob; }
int Slot(TFileHandle file) { return static_cast<int>(kFirstBlob - file); }

}  // namespace

TFileHandle FileOpen(const std::string& path, int& code, std::string& message) {
  const int slot = path.empty() ? -1 : BlobOpen(path.c_str());
  if (slot >= 0) return kFirstBlob - slot;
  return posix_file::Open(path, code, message);
}

TFileHandle FileStandardInput() { return posix_file::StandardInput(); }

bool FileReadable(TFileHandle file, int& code, std::string& message) {
  if (IsBlob(file)) return true;
  return posix_file::Readable(file, code, message);
}

void FileUnread(TFileHandle file, size_t count) {
  if (IsBlob(file)) return BlobUnread(Slot(file), static_cast<int>(count));
  posix_file::Unread(file, count);
}

ptrdiff_t FileRead(TFileHandle file, unsigned char* buffer, size_t size, int& code) {
  if (!IsBlob(file)) return posix_file::Read(file, buffer, size, code);
  const int n = BlobRead(Slot(file), buffer, static_cast<int>(size < kMaxBlobRead ? size : kMaxBlobRead), kBlockSize);
  if (n < 0) code = EIO;
  return n;
}

void FileClose(TFileHandle file) {
  if (IsBlob(file)) return BlobClose(Slot(file));
  posix_file::Close(file);
}

EM_JS(double, BlobSize, (int slot), { return Module.openBlobs[slot].blob.size; });

// A Blob reads again from its start, as a comparison's second reading needs;
// the page counts on one thread, so no count asks for a part of one.
int64_t FileRegularSize(TFileHandle file) {
  return IsBlob(file) ? static_cast<int64_t>(BlobSize(Slot(file))) : -1;
}
TFileHandle FileOpenPart(TFileHandle, int64_t) { return kNoFile; }
