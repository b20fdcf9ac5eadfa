#include "app/gui/Application.h"
#include "app/gui/UnhandledError.h"

int main(int argc, char** argv) {
    try {
        return kv::RunApplication(argc, argv);
    } catch (...) {
        return kv::ReportUnhandledException();
    }
}
