// The serial line on Windows: the Win32 communications functions, whose
// model SerialLine.h follows, so this backend mostly passes values through.
// Windows opens a COM port for one program at a time (no sharing), so a
// port held elsewhere fails with ERROR_ACCESS_DENIED.
#include "SerialLine.h"

#include "PortNames.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace kx38x {

// Impl holds the Win32 handle together with the code and the classification of the last failure.
// The handle is INVALID_HANDLE_VALUE whenever no port is open, and IsOpen, Close and NativeHandle
// all test for that value.
struct SerialLine::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // This is the GetLastError value of the most recent failing call. A later successful call does
    // not clear it; only the start of Open resets it.
    int error = 0;
    SerialOpenFailure openFailure = SerialOpenFailure::None;

    // Each method reports failure with `return d->Fail();`. It must run directly after the failing
    // Win32 call, before any other API call replaces the thread's last-error value.
    bool Fail()
    {
        error = static_cast<int>(GetLastError());
        return false;
    }
};

SerialLine::SerialLine() : d(new Impl) {}

SerialLine::~SerialLine()
{
    Close();
    delete d;
}

bool SerialLine::Open(const std::string &name)
{
    // A second Open on the same object closes the current handle first, so that handle is not
    // leaked.
    if (IsOpen())
        Close();
    // Both fields are reset so that LastError and OpenFailure describe this attempt only.
    d->error = 0;
    d->openFailure = SerialOpenFailure::None;
    // "COM<n>" gets the device form that also works for n > 9; any other
    // name goes to the system unchanged.
    std::string path = name;
    if (ComNumberFromName(name) >= 0)
        path = ResolvePort(name);
    // Share mode 0 asks for exclusive access, so a port already held elsewhere fails.
    // OPEN_EXISTING makes a missing device fail instead of creating a file under that name.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        d->error = static_cast<int>(e);
        // ERROR_FILE_NOT_FOUND becomes NoSuchPort, ERROR_ACCESS_DENIED becomes Busy, and every
        // other code becomes Other; the raw code stays available through LastError.
        d->openFailure = e == ERROR_FILE_NOT_FOUND ? SerialOpenFailure::NoSuchPort
                         : e == ERROR_ACCESS_DENIED ? SerialOpenFailure::Busy
                                                    : SerialOpenFailure::Other;
        return false;
    }
    d->handle = h;
    return true;
}

bool SerialLine::IsOpen() const { return d->handle != INVALID_HANDLE_VALUE; }

bool SerialLine::GetLineState(SerialLineState *state)
{
    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    // GetCommState needs DCBlength set to the structure size; the zeroing keeps the other fields
    // defined.
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(d->handle, &dcb))
        return d->Fail();
    SerialLineState s;
    s.baudRate = static_cast<int>(dcb.BaudRate);
    s.dataBits = dcb.ByteSize;
    switch (dcb.Parity) {
    case ODDPARITY: s.parity = SerialParity::Odd; break;
    case EVENPARITY: s.parity = SerialParity::Even; break;
    case MARKPARITY: s.parity = SerialParity::Mark; break;
    case SPACEPARITY: s.parity = SerialParity::Space; break;
    // Any parity value outside the four named ones is reported as None.
    default: s.parity = SerialParity::None; break;
    }
    // Any stop-bit value other than TWOSTOPBITS or ONE5STOPBITS is reported as One.
    s.stopBits = dcb.StopBits == TWOSTOPBITS ? SerialStopBits::Two
                 : dcb.StopBits == ONE5STOPBITS ? SerialStopBits::OneAndHalf
                                                : SerialStopBits::One;
    s.binary = dcb.fBinary != 0;
    s.xonXoffOutput = dcb.fOutX != 0;
    s.xonXoffInput = dcb.fInX != 0;
    s.errorCharReplace = dcb.fErrorChar != 0;
    s.discardNul = dcb.fNull != 0;
    s.abortOnError = dcb.fAbortOnError != 0;
    *state = s;
    return true;
}

bool SerialLine::SetLineState(const SerialLineState &s)
{
    // Start from the port's own state so that handshake lines, DTR/RTS
    // control and the special characters stay as they are.
    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(d->handle, &dcb))
        return d->Fail();
    // Values are passed through unchecked. An unsupported combination makes SetCommState return
    // false, with the error recorded through Fail.
    dcb.BaudRate = static_cast<DWORD>(s.baudRate);
    dcb.ByteSize = static_cast<BYTE>(s.dataBits);
    switch (s.parity) {
    case SerialParity::None: dcb.Parity = NOPARITY; break;
    case SerialParity::Odd: dcb.Parity = ODDPARITY; break;
    case SerialParity::Even: dcb.Parity = EVENPARITY; break;
    case SerialParity::Mark: dcb.Parity = MARKPARITY; break;
    case SerialParity::Space: dcb.Parity = SPACEPARITY; break;
    }
    dcb.StopBits = s.stopBits == SerialStopBits::Two ? TWOSTOPBITS
                   : s.stopBits == SerialStopBits::OneAndHalf ? ONE5STOPBITS
                                                              : ONESTOPBIT;
    dcb.fBinary = s.binary ? TRUE : FALSE;
    dcb.fOutX = s.xonXoffOutput ? TRUE : FALSE;
    dcb.fInX = s.xonXoffInput ? TRUE : FALSE;
    dcb.fErrorChar = s.errorCharReplace ? TRUE : FALSE;
    dcb.fNull = s.discardNul ? TRUE : FALSE;
    dcb.fAbortOnError = s.abortOnError ? TRUE : FALSE;
    if (!SetCommState(d->handle, &dcb))
        return d->Fail();
    return true;
}

bool SerialLine::SetTimeouts(const SerialTimeouts &t)
{
    // All five COMMTIMEOUTS fields are assigned, so nothing uninitialised reaches SetCommTimeouts.
    COMMTIMEOUTS c;
    c.ReadIntervalTimeout = t.readInterval;
    c.ReadTotalTimeoutMultiplier = t.readTotalMultiplier;
    c.ReadTotalTimeoutConstant = t.readTotalConstant;
    c.WriteTotalTimeoutMultiplier = t.writeTotalMultiplier;
    c.WriteTotalTimeoutConstant = t.writeTotalConstant;
    if (!SetCommTimeouts(d->handle, &c))
        return d->Fail();
    return true;
}

bool SerialLine::Purge()
{
    // The ABORT flags end pending reads and writes, and the CLEAR flags discard buffered bytes in
    // both directions.
    if (!PurgeComm(d->handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        return d->Fail();
    return true;
}

bool SerialLine::Read(void *buffer, size_t count, size_t *got)
{
    *got = 0;
    DWORD n = 0;
    // This is a synchronous read bounded by the port time-outs. It can succeed with fewer than
    // count bytes, or none, so callers must check *got. count is narrowed to DWORD.
    if (!ReadFile(d->handle, buffer, static_cast<DWORD>(count), &n, nullptr))
        return d->Fail();
    *got = n;
    return true;
}

bool SerialLine::Write(const void *buffer, size_t count, size_t *written)
{
    *written = 0;
    DWORD n = 0;
    if (!WriteFile(d->handle, buffer, static_cast<DWORD>(count), &n, nullptr))
        return d->Fail();
    *written = n;
    return true;
}

bool SerialLine::Close()
{
    if (d->handle == INVALID_HANDLE_VALUE)
        return true;
    const BOOL ok = CloseHandle(d->handle);
    // The handle is marked closed even when CloseHandle fails, so a second Close returns true
    // instead of closing the old value again.
    d->handle = INVALID_HANDLE_VALUE;
    if (!ok)
        return d->Fail();
    return true;
}

intptr_t SerialLine::NativeHandle() const
{
    // The value is -1 when no port is open.
    return d->handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(d->handle);
}

int SerialLine::LastError() const { return d->error; }

SerialOpenFailure SerialLine::OpenFailure() const { return d->openFailure; }

}  // namespace kx38x
