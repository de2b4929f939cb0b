DIM a
DIM b, a
