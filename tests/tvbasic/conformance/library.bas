' A program with a library on the command line calls its GLOBAL SUBs and
' reads its GLOBAL names (library.lib names the source of the library)
PRINT scale(2, 1), GAIN
PRINT scale(0, 0), calls
