// Loaded by the loader's tests.
extern "C" __attribute__((visibility("default"))) int WinTestAnswer(int value)
{
    return value * 2 + 1;
}
