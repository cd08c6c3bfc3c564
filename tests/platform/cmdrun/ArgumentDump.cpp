// Test helper: writes its arguments (argv[0] first), each followed by a NUL byte, to
// "<argv[0]>.args", so a test can see exactly what a script line passed.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const std::string target = std::string{argv[0]} + ".args";
    std::ofstream out(target, std::ios::binary);
    for (int i = 0; i < argc; ++i) {
        out << argv[i] << '\0';
    }
    return out ? 0 : 1;
}
