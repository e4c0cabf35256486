// An in-memory serial line for fuzzing: links in place of the system backend
// of kx38x::SerialLine, so the driver library's own exchange code reads the
// fuzzer's bytes without a device and without waiting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace memline {

// What the next reads deliver. Each Read takes one length byte L from the
// script and then up to min(L, asked) bytes; L = 0xFE takes all it asks for,
// L = 0xFF makes that Read fail.
// An exhausted script reads nothing (a time-out).
void SetScript(const uint8_t *data, size_t size);
// Bytes of the script not yet taken.
size_t Remaining();
// Takes one byte of the script (0 when exhausted).
uint8_t TakeByte();

}  // namespace memline
