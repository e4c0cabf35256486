/*
 * Backs kx38x::SerialLine with a byte script held in file-level state. SetScript points at the
 * bytes and rewinds, and each Read takes one length byte and then copies script bytes straight
 * into the caller's buffer. Open accepts only the name "MEM". While the line is open, writes and
 * line settings succeed and are dropped.
 */
#include "MemorySerialLine.h"

#include "SerialLine.h"

#include <algorithm>
#include <cstring>

namespace {
const uint8_t *scriptData = nullptr;
size_t scriptSize = 0;
size_t scriptAt = 0;
// Each Open takes the next value from 100 up, so lines opened in one process get distinct handles
// and none of them equals the closed value -1.
intptr_t nextHandle = 100;
}  // namespace

namespace memline {

void SetScript(const uint8_t *data, size_t size)
{
    scriptData = data;
    scriptSize = size;
    scriptAt = 0;
}

size_t Remaining() { return scriptSize - scriptAt; }

uint8_t TakeByte() { return scriptAt < scriptSize ? scriptData[scriptAt++] : 0; }

}  // namespace memline

namespace kx38x {

struct SerialLine::Impl {
    intptr_t handle = -1;
};

SerialLine::SerialLine() : d(new Impl) {}
SerialLine::~SerialLine() { delete d; }

bool SerialLine::Open(const std::string &name)
{
    if (name != "MEM")
        return false;
    d->handle = nextHandle++;
    return true;
}

bool SerialLine::IsOpen() const { return d->handle != -1; }
bool SerialLine::GetLineState(SerialLineState *state)
{
    *state = SerialLineState();
    return IsOpen();
}
bool SerialLine::SetLineState(const SerialLineState &) { return IsOpen(); }
bool SerialLine::SetTimeouts(const SerialTimeouts &) { return IsOpen(); }
bool SerialLine::Purge() { return IsOpen(); }

bool SerialLine::Read(void *buffer, size_t count, size_t *got)
{
    *got = 0;
    if (!IsOpen())
        return false;
    if (memline::Remaining() == 0)
        return true;
    // A length byte of 0 uses up only itself, and the Read succeeds with nothing copied.
    const uint8_t length = memline::TakeByte();
    if (length == 0xFF)
        return false;
    const size_t wanted = length == 0xFE ? count : length;
    // For example, the bytes 03 'a' 'b' with count 64 give wanted 3 and remaining 2, so n is 2 and
    // the script ends.
    const size_t n = std::min({wanted, count, memline::Remaining()});
    std::memcpy(buffer, scriptData + scriptAt, n);
    scriptAt += n;
    *got = n;
    return true;
}

bool SerialLine::Write(const void *, size_t count, size_t *written)
{
    *written = IsOpen() ? count : 0;
    return IsOpen();
}

bool SerialLine::Close()
{
    // Once the handle is -1, every later Read, Write or setting call fails until Open is called
    // again.
    d->handle = -1;
    return true;
}

intptr_t SerialLine::NativeHandle() const { return d->handle; }
int SerialLine::LastError() const { return 0; }
SerialOpenFailure SerialLine::OpenFailure() const { return SerialOpenFailure::NoSuchPort; }

}  // namespace kx38x
