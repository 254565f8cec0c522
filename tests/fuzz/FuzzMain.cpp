// What every libFuzzer target shares: one QCoreApplication for the whole run, so that
// sockets, timers and deferred deletes work as they do in the module.
#include <QCoreApplication>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The application gets only the program name: libFuzzer's own flags are not Qt's.
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    static std::unique_ptr<QCoreApplication> app =
        std::make_unique<QCoreApplication>(appArgc, appArgv);
    return 0;
}
