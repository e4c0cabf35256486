/* A stand-in for the driver library that lacks one of the nine functions
 * the test bench imports: built once per function, with LACKS_<name>
 * defined for the one left out. The bench must refuse to start with it;
 * the functions it has are never called. */
#define TVX_KX38X_BUILD
#include "TVX_KX38X.h"

#ifndef LACKS_TVX_CreateProbe
TVX_API int TVX_CALL TVX_CreateProbe(const char *model, ProbeHandle *handle, const char *port) { return BadHandle; }
#endif
#ifndef LACKS_TVX_RemoveProbe
TVX_API int TVX_CALL TVX_RemoveProbe(ProbeHandle handle) { return BadHandle; }
#endif
#ifndef LACKS_TVX_Firmware
TVX_API int TVX_CALL TVX_Firmware(ProbeHandle handle, char *text, int *length) { return BadHandle; }
#endif
#ifndef LACKS_TVX_Model
TVX_API int TVX_CALL TVX_Model(ProbeHandle handle, char *text, int *length) { return BadHandle; }
#endif
#ifndef LACKS_TVX_CalibrationDate
TVX_API int TVX_CALL TVX_CalibrationDate(ProbeHandle handle, char *text, int *length) { return BadHandle; }
#endif
#ifndef LACKS_TVX_ReadBattery
TVX_API int TVX_CALL TVX_ReadBattery(ProbeHandle handle, float *volts) { return BadHandle; }
#endif
#ifndef LACKS_TVX_ReadTemperature
TVX_API int TVX_CALL TVX_ReadTemperature(ProbeHandle handle, float *celsius) { return BadHandle; }
#endif
#ifndef LACKS_TVX_ReadTotalField
TVX_API int TVX_CALL TVX_ReadTotalField(ProbeHandle handle, float *total) { return BadHandle; }
#endif
#ifndef LACKS_TVX_ReadAxisField
TVX_API int TVX_CALL TVX_ReadAxisField(ProbeHandle handle, float *x, float *y, float *z) { return BadHandle; }
#endif
