// A file of the layer that the probe's target stands for, including the one
// header that LAYER_PROBE_HEADER names.
#include LAYER_PROBE_HEADER
