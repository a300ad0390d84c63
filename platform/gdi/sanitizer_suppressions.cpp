// In the AddressSanitizer build: fontconfig loses a few small blocks while
// it parses its configuration files once per process, inside the library
// and out of our reach. The leak checker is told to pass over them, and
// only them, so that every leak of ours still fails the tests.
#if defined(QVRO_SANITIZE)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
