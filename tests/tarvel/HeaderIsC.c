/* The header must compile as plain C, and the record layouts must match their offsets. */
#include "tarvel.h"

#include <stddef.h>

/* Sizes and offsets are checked when this file compiles, so a header change that moves a field
   breaks the build instead of a test run. */
_Static_assert(sizeof(TVL_SYS_SPECIFICATION) == 60, "specification record is 60 bytes");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, ramDownload) == 2, "ram download at 2");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, locked) == 3, "locked at 3");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, virtualAxes) == 4, "virtual axes at 4");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, maxBreakpoints) == 7, "breakpoints at 7");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, romSizeKb) == 12, "rom at 12");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, modbus0xBits) == 24, "0x bits at 24");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, files) == 28, "files at 28");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, threeFiles) == 30, "3files at 30");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, tableRegs) == 32, "table at 32");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, vrRegs) == 36, "vr at 36");
_Static_assert(offsetof(TVL_SYS_SPECIFICATION, taskSlots) == 40, "tasks at 40");
_Static_assert(offsetof(TVL_CHILD_CARD, canId) == 4, "can id at 4");
_Static_assert(offsetof(TVL_CHILD_CARD, axes) == 10, "axes at 10");

/* Called from ErrorTableTest to show this C file was compiled and linked. It returns 1 when the
   timeout code has a description. */
int tarvel_header_is_c(void) {
    return TVL_GetErrcodeDescription(TVL_ERR_TIMEOUT) != 0;
}
