/* Binds the driver library from C: the public header compiles as C and the
 * 15 functions link and answer by name. */
#include "TVX_KX38X.h"

#include <stdio.h>
#include <string.h>

/* Counters shared by every Expect call. The exit status depends only on failures. */
static int failures = 0;
static int checks = 0;

/* Counts one check and prints both values when they differ. */
static void Expect(int got, int expected, const char *what)
{
    ++checks;
    if (got != expected) {
        ++failures;
        printf("FAIL %s: got %d, expected %d\n", what, got, expected);
    }
}

int main(void)
{
    char text[16];
    int length = 0;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    /* The handle starts at 5, so the -1 read after the failed open shows that the call wrote it. */
    ProbeHandle handle = 5;
    ProbeStatus none = AllOk;

    /* A port that does not exist: 2 and -1 in the handle. */
    Expect(TVX_CreateProbe("KX381", &handle, "COM250"), UnableOpenPort, "TVX_CreateProbe");
    Expect(handle, -1, "handle after a failed TVX_CreateProbe");

    Expect(TVX_RemoveProbe(-1), BadHandle, "TVX_RemoveProbe");
    Expect(TVX_Firmware(-1, text, &length), BadHandle, "TVX_Firmware");
    Expect(TVX_ProbeName(-1, text, &length), BadHandle, "TVX_ProbeName");
    Expect(TVX_Model(-1, text, &length), BadHandle, "TVX_Model");
    Expect(TVX_CalibrationDate(-1, text, &length), BadHandle, "TVX_CalibrationDate");
    Expect(TVX_ReadBattery(-1, &a), BadHandle, "TVX_ReadBattery");
    Expect(TVX_ReadTemperature(-1, &a), BadHandle, "TVX_ReadTemperature");
    Expect(TVX_SerialNumber(-1, text, &length), BadHandle, "TVX_SerialNumber");
    Expect(TVX_SetFrequency(-1, 5000), BadHandle, "TVX_SetFrequency");
    /* The value range is checked before the handle, so an out-of-range value gives
       InvalidParameter even with handle -1. */
    Expect(TVX_SetFrequency(-1, 10000000), InvalidParameter, "TVX_SetFrequency range");
    Expect(TVX_SetFilter(-1, 9), InvalidParameter, "TVX_SetFilter range");
    Expect(TVX_SetFilter(-1, 7), BadHandle, "TVX_SetFilter");
    /* The timeout is not tied to a handle, so it is accepted with no probe open. */
    Expect(TVX_SetTimeout(500), AllOk, "TVX_SetTimeout");
    Expect(TVX_SetAutoOffTime(-1, 60), BadHandle, "TVX_SetAutoOffTime");
    Expect(TVX_ReadTotalField(-1, &a), BadHandle, "TVX_ReadTotalField");
    Expect(TVX_ReadAxisField(-1, &a, &b, &c), BadHandle, "TVX_ReadAxisField");
    Expect(none, 0, "AllOk");
    Expect(ErrorPurgingCommport, 18, "ErrorPurgingCommport");
    /* A 4-byte handle lets C callers store it in an int. */
    Expect((int)sizeof(ProbeHandle), 4, "size of ProbeHandle");

    printf("%d passed, %d failed\n", checks - failures, failures);
    /* A nonzero exit status marks the run as failed. */
    return failures == 0 ? 0 : 1;
}
