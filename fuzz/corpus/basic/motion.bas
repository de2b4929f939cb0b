' Axis set-up shared by the demo's files.
GLOBAL SUB SetupAxis(a)
    BASE(a)
    UNITS = 100
    ACCEL = 1000
    DECEL = 1000
    SPEED = 200
    DPOS = 0
END SUB
