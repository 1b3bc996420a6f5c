#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Windows reach storage through core/user_files.h; the database header is the core's.
TEST(UiLayering, NoWindowSourceIncludesTheDatabaseHeader) {
    namespace fs = std::filesystem;
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(TALVO_SOURCE_DIR) / "ui")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        EXPECT_EQ(source.find("<db.h>"), std::string::npos) << entry.path();
        EXPECT_EQ(source.find("core/storage.h"), std::string::npos) << entry.path();
    }
}

// The shared controls sit below every feature folder and the application object:
// they include nothing of ui/ but their own folder.
TEST(UiLayering, SharedControlsIncludeOnlyTheirOwnFolder) {
    namespace fs = std::filesystem;
    const std::string widgets = "#include \"ui/widgets/";
    for (const auto &entry :
         fs::directory_iterator(fs::path(TALVO_SOURCE_DIR) / "ui" / "widgets")) {
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind("#include \"ui/", 0) == 0) {
                EXPECT_EQ(line.rfind(widgets, 0), 0u) << entry.path() << ": " << line;
            }
        }
    }
}
