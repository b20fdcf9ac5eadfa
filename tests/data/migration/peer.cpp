// Stand-in for the Abraxas exporter and for the canton programs in import mode, in the migration
// tests. Tests copy this program under the names the start program runs (ExportKuvero.EXE,
// TAXNAG10.exe, ...). Each run appends "name|working folder|arguments" to the file named by
// KV_PEER_JOURNAL, then follows the script "<own path>.do" if there is one, line by line:
//   copy<TAB>source<TAB>target   copy a file (folders of the target are made)
//   sleep<TAB>milliseconds
//   crash                        end through an abort signal
//   exit<TAB>code
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '\t')) parts.push_back(part);
    return parts;
}

void Journal(const fs::path& self, int argc, char** argv) {
    const char* journal = std::getenv("KV_PEER_JOURNAL");
    if (!journal) return;
    std::ofstream out(journal, std::ios::app);
    std::error_code noFolder;
    out << self.filename().string() << '|' << fs::current_path(noFolder).string() << '|';
    for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
    out << '\n';
}

int RunScript(const fs::path& self) {
    std::ifstream script(self.string() + ".do");
    std::string line;
    while (std::getline(script, line)) {
        const std::vector<std::string> parts = SplitTabs(line);
        if (parts.empty()) continue;
        if (parts[0] == "copy" && parts.size() == 3) {
            fs::create_directories(fs::path(parts[2]).parent_path());
            fs::copy_file(parts[1], parts[2], fs::copy_options::overwrite_existing);
        } else if (parts[0] == "sleep" && parts.size() == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(parts[1])));
        } else if (parts[0] == "crash") {
            std::abort();
        } else if (parts[0] == "exit" && parts.size() == 2) {
            return std::stoi(parts[1]);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    Journal(self, argc, argv);
    return RunScript(self);
}
