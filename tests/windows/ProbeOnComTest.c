/* The driver library through the Win32 serial backend, against a virtual
 * probe with its default identity reachable as a COM port.
 *
 * Usage: test_driver_win32 PORT MISSING_PORT
 *   PORT          the port the probe answers on ("COM1")
 *   MISSING_PORT  a port that does not exist ("COM250")
 * Prints one line per failed check and closes with "N passed, N failed". */
#include "TVX_KX38X.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;
static int checks = 0;

static void Check(int ok, const char *what, const char *detail)
{
    ++checks;
    if (!ok) {
        ++failures;
        printf("FAIL %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    }
}

static void ExpectStatus(int got, int expected, const char *what)
{
    char detail[64];
    snprintf(detail, sizeof detail, "status %d, expected %d", got, expected);
    Check(got == expected, what, detail);
}

static void ExpectText(const char *got, int length, const char *expected, const char *what)
{
    char detail[96];
    const int n = (int)strlen(expected);
    snprintf(detail, sizeof detail, "\"%.*s\" (%d bytes), expected \"%s\"", length > 0 && length < 40 ? length : 0,
             got, length, expected);
    Check(length == n && memcmp(got, expected, (size_t)n) == 0, what, detail);
}

static void ExpectNear(float got, float expected, float tolerance, const char *what)
{
    char detail[64];
    snprintf(detail, sizeof detail, "%g, expected %g", (double)got, (double)expected);
    Check(fabsf(got - expected) <= tolerance, what, detail);
}

/* The text functions of an open probe: what the virtual probe reports by
 * default. */
struct TextCase {
    const char *what;
    int (TVX_CALL *read)(ProbeHandle, char *, int *);
    const char *expected;
};

static void Session(const char *port)
{
    static const struct TextCase texts[] = {
        {"TVX_Firmware", TVX_Firmware, "1.05 03/18"},
        {"TVX_ProbeName", TVX_ProbeName, "KX380 "},
        {"TVX_Model", TVX_Model, "KX380 "},
        {"TVX_CalibrationDate", TVX_CalibrationDate, "12/06/18"},
        {"TVX_SerialNumber", TVX_SerialNumber, "123AB01234"},
    };
    ProbeHandle handle = -1;
    float value = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
    size_t i;

    ExpectStatus(TVX_CreateProbe("KX381", &handle, port), AllOk, "TVX_CreateProbe");
    Check(handle != -1, "handle of the open probe", NULL);
    if (handle == -1)
        return;

    for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        char text[16];
        int length = -1;
        memset(text, '#', sizeof text);
        ExpectStatus(texts[i].read(handle, text, &length), AllOk, texts[i].what);
        ExpectText(text, length, texts[i].expected, texts[i].what);
        Check(text[length >= 0 && length < 16 ? length : 0] == '#', texts[i].what, "wrote past its length");
    }

    ExpectStatus(TVX_ReadBattery(handle, &value), AllOk, "TVX_ReadBattery");
    ExpectNear(value, 3.0f, 0.0f, "battery volts");
    ExpectStatus(TVX_ReadTemperature(handle, &value), AllOk, "TVX_ReadTemperature");
    ExpectNear(value, 30.35f, 0.05f, "temperature");
    ExpectStatus(TVX_ReadTotalField(handle, &value), AllOk, "TVX_ReadTotalField");
    ExpectNear(value, 50.0f, 0.001f, "total field");
    ExpectStatus(TVX_ReadAxisField(handle, &x, &y, &z), AllOk, "TVX_ReadAxisField");
    ExpectNear(x, 30.0f, 0.001f, "X field");
    ExpectNear(y, 30.0f, 0.001f, "Y field");
    ExpectNear(z, 26.4575f, 0.001f, "Z field");

    /* The probe echoes the frequency in force: within 1 of what was sent. */
    ExpectStatus(TVX_SetFrequency(handle, 5000), AllOk, "TVX_SetFrequency 50 MHz");
    ExpectStatus(TVX_SetFrequency(handle, 0), AllOk, "TVX_SetFrequency off");
    ExpectStatus(TVX_SetFilter(handle, 3), AllOk, "TVX_SetFilter");
    ExpectStatus(TVX_SetAutoOffTime(handle, 60), AllOk, "TVX_SetAutoOffTime");
    ExpectStatus(TVX_SetFrequency(handle, 10000000), InvalidParameter, "TVX_SetFrequency out of range");

    /* Windows keeps an open COM port for its first user (CommportBusy for
     * the second); Wine does not, so this only reports what the system did.
     * A second handle that did open is closed again. */
    {
        ProbeHandle second = 7;
        const int status = TVX_CreateProbe("KX381", &second, port);
        printf("note: second open of %s while open: status %d\n", port, status);
        Check(status == AllOk ? second != -1 && second != handle : second == -1, "second TVX_CreateProbe handle",
              NULL);
        if (status == AllOk && second != -1 && second != handle)
            ExpectStatus(TVX_RemoveProbe(second), AllOk, "TVX_RemoveProbe of the second handle");
    }

    ExpectStatus(TVX_RemoveProbe(handle), AllOk, "TVX_RemoveProbe");
    ExpectStatus(TVX_ReadBattery(handle, &value), BadHandle, "TVX_ReadBattery after TVX_RemoveProbe");

    /* The port was released: it opens again. */
    handle = -1;
    ExpectStatus(TVX_CreateProbe("KX381", &handle, port), AllOk, "TVX_CreateProbe again");
    if (handle != -1)
        ExpectStatus(TVX_RemoveProbe(handle), AllOk, "TVX_RemoveProbe again");

    /* Another model is refused and leaves the port closed. */
    handle = 7;
    ExpectStatus(TVX_CreateProbe("KX48", &handle, port), ProbeNotSupported, "TVX_CreateProbe other model");
    Check(handle == -1, "handle after a refused model", NULL);
    handle = -1;
    ExpectStatus(TVX_CreateProbe("KX381", &handle, port), AllOk, "TVX_CreateProbe after a refused model");
    if (handle != -1)
        ExpectStatus(TVX_RemoveProbe(handle), AllOk, "TVX_RemoveProbe after a refused model");
}

int main(int argc, char **argv)
{
    ProbeHandle handle = 5;

    if (argc != 3) {
        fprintf(stderr, "usage: %s PORT MISSING_PORT\n", argv[0]);
        return 2;
    }

    ExpectStatus(TVX_CreateProbe("KX381", &handle, argv[2]), UnableOpenPort, "TVX_CreateProbe missing port");
    Check(handle == -1, "handle after a missing port", NULL);

    Session(argv[1]);

    printf("%d passed, %d failed\n", checks - failures, failures);
    return failures == 0 ? 0 : 1;
}
