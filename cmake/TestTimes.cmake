# The normal wall time in seconds of one run of each test program (one locale), measured on a
# loaded two-core machine with the suite running beside it (taskset -c 0,1, ctest -j2, Debug).
# vx_add_test and vx_add_command_test set each run's timeout to five times this, at least 60 s;
# a program that is not listed counts as a quick one. scripts/test-times prints the table anew
# from a finished run.
