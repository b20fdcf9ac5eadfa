// kv-bench-signature FILE ANCHORS: the signature check of a setup as the download road makes it
// (VerifySetupSignature, the system's store left out), against the anchors of the PEM file
// ANCHORS; prints the seconds it took, the verdict and the peak resident memory of the process
// (VmHWM, kB). Used by scripts/bench-signature.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include "BenchProbe.h"
#include "system/SetupSignature.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: kv-bench-signature FILE ANCHORS\n", stderr);
        return 2;
    }
    kv::SignatureTrust trust;
    trust.anchorsFile = arguments[2];
    trust.systemStore = false;
    QElapsedTimer clock;
    clock.start();
    const kv::SetupSignature result = kv::VerifySetupSignature(arguments[1], trust);
    std::printf("seconds=%.3f verdict=%s peak_kb=%lld\n", double(clock.nsecsElapsed()) / 1e9,
                qPrintable(kv::VerdictName(result.verdict)),
                static_cast<long long>(kv::bench::PeakResidentKiB()));
    return result.verdict == kv::SignatureVerdict::Confirmed ? 0 : 1;
}
