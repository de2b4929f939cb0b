/*
 * Opens the link by serial port when one was named, else by address, reporting any failure.
 */
#include "Connection.h"

#include "CliText.h"

int Connection::Open() {
    int code = 0;
    if (comPort >= 0) {
        link.SetSerialDefaults(int(baud), 0);
        code = link.OpenCom(comPort);
    } else {
        code = link.OpenEth(address);
    }
    return code != 0 ? Fail(code, "connecting") : 0;
}
