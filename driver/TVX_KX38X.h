/*
 * TVX_KX38X - driver library for the KX38x electric-field probes.
 *
 * A program opens one probe on a serial port with TVX_CreateProbe, passes
 * the handle it gets to every later call and gives the port back with
 * TVX_RemoveProbe. Every function returns a ProbeStatus code as an int and
 * hands its results back through the caller's pointers and buffers; outputs
 * are written only on success (TVX_CreateProbe writes the handle in every
 * case). Text results get exactly the number of bytes listed, without a
 * terminating zero; the count is stored in *length.
 *
 * Line: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
 *
 * Each call that talks to the probe runs one exchange: discard pending
 * input and output, write the command, read the reply. An attempt ends when
 * one read brings enough bytes, or when the reply time-out (TVX_SetTimeout,
 * 0.5 s at start, measured on a whole-second clock) has passed; a missing,
 * short or wrongly lettered reply is retried, four attempts in all. After
 * the fourth, a missing reply gives TimeoutOccurred and a wrong letter
 * WrongResponse (ValueCannotBeSet for the filter and auto-off time).
 *
 * The library keeps one copy of the probe's parameter block (read by the
 * last TVX_CreateProbe) and one reply time-out for the whole process; the
 * full scale in that block is the over-range limit of all handles. It
 * creates no threads. Calls on different handles may run in different
 * threads at the same time; a handle is used by one thread at a time, and
 * TVX_SetTimeout is called while no other call runs. Each call blocks until
 * its exchange ends.
 *
 * Usable from C and C++. On 32-bit Windows the functions use the standard
 * Windows calling convention (__stdcall) and are exported undecorated, by
 * name and by ordinal (1 TVX_CreateProbe ... 15 TVX_ReadAxisField).
 */
#ifndef TVX_KX38X_H
#define TVX_KX38X_H

#if defined(_WIN32) && !defined(_WIN64)
#define TVX_CALL __stdcall
#else
#define TVX_CALL
#endif

#if defined(_WIN32)
#define TVX_API /* exported through TVX_KX38X.def */
#elif defined(TVX_KX38X_BUILD)
#define TVX_API __attribute__((visibility("default")))
#else
#define TVX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The result of every function. */
typedef enum ProbeStatus {
    AllOk = 0,                   /* "All ok" */
    BadHandle = 1,               /* "Bad handle": handle -1 or not open; opening failed otherwise */
    UnableOpenPort = 2,          /* "Unable open post": no such port */
    NotConnected = 3,            /* "Not connected": never returned */
    WrongResponse = 4,           /* "Wrong response": reply with a wrong letter, four times */
    NoResponse = 5,              /* "No response": never returned */
    InvalidParameter = 6,        /* "Invalid parameter": value out of range, missing argument */
    CommportBusy = 7,            /* "Commport busy": the port is held by another program */
    TimeoutOccurred = 8,         /* "Timeout occurred": no complete reply, four times */
    CommportError = 9,           /* "Commport error": line state or port time-outs not set */
    ProblemWritingCommport = 10, /* "Problem writing commport" */
    ReadCommportError = 11,      /* "Read commport error" */
    BadConnectionString = 12,    /* "Bad connection string": never returned */
    ValueCannotBeSet = 13,       /* "Value cannot be set" */
    ProbeNotSupported = 14,      /* "Probe not supported": the model does not match */
    ProbeOverRange = 15,         /* "Probe over range": above the probe's full scale */
    ProbeUnderRange = 16,        /* "Probe under range": below 0 */
    ErrorClosingCommport = 17,   /* "Error closing commport" */
    ErrorPurgingCommport = 18    /* "Error purging commport" */
} ProbeStatus;

/* The open port; -1 means no port. A function given -1, or a handle that
 * this library did not open or has already closed, returns BadHandle
 * without any port I/O. */
typedef int ProbeHandle;

/* 1. Opens `port` ("COM1", ...) for exclusive use, sets the line and the
 *    port time-outs, sends "#00?v*" (reads 18 bytes, accepts 17) and checks
 *    that the 4 characters after the reply's "v" equal the first 4 of
 *    `model` ("KX381" accepts a "KX380"), then sends "#00?P*" and keeps the
 *    first 382 bytes of the parameter block (accepts 256).
 *    *handle: the new handle, -1 whenever the result is not AllOk (the port
 *    is then closed again). Returns UnableOpenPort, CommportBusy or
 *    BadHandle when the port does not open, CommportError, ProbeNotSupported
 *    (also for a model shorter than 4 characters), an exchange status, or
 *    InvalidParameter when a pointer is null or `port` is 256 characters or
 *    longer. */
TVX_API int TVX_CALL TVX_CreateProbe(const char *model, ProbeHandle *handle, const char *port);

/* 2. Closes the port. ErrorClosingCommport when the system reports an
 *    error (the handle is gone all the same). The parameter block and the
 *    reply time-out keep their values. */
TVX_API int TVX_CALL TVX_RemoveProbe(ProbeHandle handle);

/* 3. Sends "#00?v*" and writes the firmware release, a blank and the
 *    firmware date (reply bytes 7..16, 10 bytes) into text. When the reply's
 *    ";" does not stand 11 bytes after its ":", bytes 7..17 (11 bytes) are
 *    written instead. text must hold 11 bytes. */
TVX_API int TVX_CALL TVX_Firmware(ProbeHandle handle, char *text, int *length);

/* 4. Writes the probe name, 6 bytes of the parameter block from byte 213,
 *    without port I/O (zero bytes before any block was read). */
TVX_API int TVX_CALL TVX_ProbeName(ProbeHandle handle, char *text, int *length);

/* 5. The same function as TVX_ProbeName. */
TVX_API int TVX_CALL TVX_Model(ProbeHandle handle, char *text, int *length);

/* 6. Writes the calibration date, 8 bytes of the parameter block from byte
 *    204, without port I/O. */
TVX_API int TVX_CALL TVX_CalibrationDate(ProbeHandle handle, char *text, int *length);

/* 7. Sends "#00?b*" (3-byte "b" reply): volts = count / 1024 * 1.6 * 3.0 of
 *    the unsigned big-endian count. */
TVX_API int TVX_CALL TVX_ReadBattery(ProbeHandle handle, float *volts);

/* 8. Sends "#00?t*" (3-byte "t" reply): degrees Celsius =
 *    (count / 1024 * 1.6 - 0.986) * 1000 / 3.55 of the signed big-endian
 *    count. */
TVX_API int TVX_CALL TVX_ReadTemperature(ProbeHandle handle, float *celsius);

/* 9. Sends "#00?s*" and writes the 10-character serial number (11-byte "s"
 *    reply), unchecked. */
TVX_API int TVX_CALL TVX_SerialNumber(ProbeHandle handle, char *text, int *length);

/* 10. Sends "#00k <value>*" (value in hundredths of a MHz, 0 = correction
 *     off; -999999..9999999, else InvalidParameter before anything else) and
 *     reads the 5-byte "k" reply: AllOk when the echoed frequency x 100,
 *     truncated, is within 1 of value, else ValueCannotBeSet. */
TVX_API int TVX_CALL TVX_SetFrequency(ProbeHandle handle, int value);

/* 11. Sends "#00f<filter>*" (filter 0..7 for F1..F8, else InvalidParameter
 *     before the handle is looked at); the "f" reply's letter is checked,
 *     its digit is not. */
TVX_API int TVX_CALL TVX_SetFilter(ProbeHandle handle, int filter);

/* 12. Sets the reply time-out of every later exchange to milliseconds / 1000
 *     seconds. Always AllOk; 0 makes every attempt a single read. */
TVX_API int TVX_CALL TVX_SetTimeout(int milliseconds);

/* 13. Sends "#00e <value>*" (value 0..10800, else InvalidParameter before
 *     the handle is looked at); only the "e" of the reply is checked. */
TVX_API int TVX_CALL TVX_SetAutoOffTime(ProbeHandle handle, int value);

/* 14. Sends "#00?T*" (5-byte "T" reply, the square of the total field):
 *     ProbeUnderRange when the square is below 0, ProbeOverRange when its
 *     root is above the full scale, else *total = the root in V/m. */
TVX_API int TVX_CALL TVX_ReadTotalField(ProbeHandle handle, float *total);

/* 15. Sends "#00?A*" (13-byte "A" reply): ProbeUnderRange when any axis is
 *     below 0, else ProbeOverRange when any is above the full scale, else
 *     the three fields in V/m. */
TVX_API int TVX_CALL TVX_ReadAxisField(ProbeHandle handle, float *x, float *y, float *z);

#ifdef __cplusplus
}
#endif

#endif /* TVX_KX38X_H */
