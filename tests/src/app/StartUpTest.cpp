/*
 * Tests startUp, which reads the brand code through SettingsFile and, for a known code, returns an
 * AppContext. That context holds the brand record, the product folder name and a work directory
 * "<data home>/<product>/" with "Scripts" and "Log" inside it. Any problem comes back as a
 * StartupFailure with a message and an icon instead of an AppContext. A brand problem gives an
 * Information prompt and creates nothing. A folder that cannot be made gives an Error prompt that
 * names that folder, and folders made before it stay.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "SettingsFile.h"
#include "StartUp.h"

namespace fs = std::filesystem;
using namespace zantrel::app;

namespace {

class StartUpTest : public ::testing::Test {
  protected:
    void writeSettings(const std::string& contents) {
        std::ofstream(exeDir() + "/Settings.ini") << contents;
    }
    std::string exeDir() const { return (root_.path() + "/bin").toStdString(); }
    std::string dataHome() const { return (root_.path() + "/data").toStdString(); }
    // `home` is the data root under which the product folder is made. The per-user settings folder
    // sits under "config" in the same temporary folder.
    std::variant<AppContext, StartupFailure> run(const std::string& home) {
        SettingsFile settings(exeDir(), (root_.path() + "/config").toStdString());
        return startUp(settings, home);
    }
    void SetUp() override { fs::create_directories(exeDir()); }

    QTemporaryDir root_;
};

void expectFailure(const std::variant<AppContext, StartupFailure>& result,
                   const std::string& message, PromptIcon icon) {
    // ASSERT stops before std::get could throw on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<StartupFailure>(result)) << message;
    EXPECT_EQ(std::get<StartupFailure>(result).message, message);
    EXPECT_EQ(std::get<StartupFailure>(result).icon, icon) << message;
}

TEST_F(StartUpTest, BrandCodeFailures) {
    struct Case {
        const char* settings;  // nullptr: no file at all
        const char* message;
    };
    // A missing file, a missing [type] section, an empty type or a wrong key gives "Read configure
    // file failed!". A present code that is not known gives "Error: Read configure file!". That
    // covers the lower-case "zn", "XY" and the three-letter "ZNX", so codes match exactly, with
    // case.
    for (const Case& c : {
             Case{nullptr, "Read configure file failed!"},
             Case{"[Settings]\nbRefresh=1\n", "Read configure file failed!"},
             Case{"[type]\ntype=\n", "Read configure file failed!"},
             Case{"[type]\nbrand=ZN\n", "Read configure file failed!"},
             Case{"[type]\ntype=zn\n", "Error: Read configure file!"},
             Case{"[type]\ntype=XY\n", "Error: Read configure file!"},
             Case{"[type]\ntype=ZNX\n", "Error: Read configure file!"},
         }) {
        fs::remove(exeDir() + "/Settings.ini");
        if (c.settings) {
            writeSettings(c.settings);
        }
        expectFailure(run(dataHome()), c.message, PromptIcon::Information);
    }
    // Brand checks run before any folder is made, so the data home does not exist after all these
    // failures.
    EXPECT_FALSE(fs::exists(dataHome())) << "nothing is created before the brand is known";
}

TEST_F(StartUpTest, EachBrandGetsItsWorkDirectoryAndRecord) {
    struct Case {
        const char* code;
        const char* product;
    };
    // Each known code maps to its product name. The title prefix is that name plus " - ", and the
    // mail link is "mailto:" plus the support address.
    for (const Case& c : {Case{"VQ", "Velloq"}, Case{"OX", "Ombrix"}, Case{"ZN", "Zantrel"}}) {
        writeSettings(std::string("[type]\ntype=") + c.code + "\n");
        auto result = run(dataHome());
        ASSERT_TRUE(std::holds_alternative<AppContext>(result)) << c.code;
        const AppContext& context = std::get<AppContext>(result);
        EXPECT_EQ(context.brand.productName, c.product);
        EXPECT_EQ(context.brand.titlePrefix, std::string(c.product) + " - ");
        EXPECT_EQ(context.brand.supportMailLink, "mailto:" + context.brand.supportEmail);
        EXPECT_EQ(context.productFolderName, c.product);
        // The work directory ends in "/", so "Scripts" and "Log" are joined onto it with no
        // separator.
        EXPECT_EQ(context.workDirectory, dataHome() + "/" + c.product + "/");
        EXPECT_TRUE(fs::is_directory(context.workDirectory + "Scripts"));
        EXPECT_TRUE(fs::is_directory(context.workDirectory + "Log"));
    }
    EXPECT_EQ(findBrand("OX")->copyright, findBrand("VQ")->copyright);
    EXPECT_NE(findBrand("ZN")->supportEmail, findBrand("VQ")->supportEmail);
    EXPECT_NE(findBrand("OX")->homePage, findBrand("VQ")->homePage);
}

// startUp accepts folders that already exist and leaves their files in place.
TEST_F(StartUpTest, ExistingFoldersAreUsedAndNothingIsDeleted) {
    writeSettings("[type]\ntype=ZN\n");
    std::string work = dataHome() + "/Zantrel/";
    fs::create_directories(work + "Scripts");
    fs::create_directories(work + "Log");
    std::ofstream(work + "Scripts/keep.cmd") << "x";
    std::ofstream(work + "Log/keep.log") << "y";
    auto result = run(dataHome());
    ASSERT_TRUE(std::holds_alternative<AppContext>(result));
    EXPECT_TRUE(fs::exists(work + "Scripts/keep.cmd"));
    EXPECT_TRUE(fs::exists(work + "Log/keep.log"));
}

TEST_F(StartUpTest, FolderThatCannotBeCreatedNamesItself) {
    writeSettings("[type]\ntype=ZN\n");
    // A plain file where a folder belongs blocks the folder (also for root).
    std::string blocker = (root_.path() + "/blocker").toStdString();
    std::ofstream(blocker) << "file";
    // Folders are made in order: data home, product folder, Scripts, then Log. Each case blocks
    // the next folder with a plain file and expects a message that names the exact path that
    // failed.
    expectFailure(run(blocker + "/data"), "Error: Create work directory(" + blocker + "/data)",
                  PromptIcon::Error);

    fs::create_directories(dataHome());
    std::ofstream(dataHome() + "/Zantrel") << "file";
    expectFailure(run(dataHome()), "Error: Create work directory(" + dataHome() + "/Zantrel)",
                  PromptIcon::Error);

    fs::remove(dataHome() + "/Zantrel");
    fs::create_directories(dataHome() + "/Zantrel");
    std::ofstream(dataHome() + "/Zantrel/Scripts") << "file";
    expectFailure(run(dataHome()),
                  "Error: Create scripts directory(" + dataHome() + "/Zantrel/Scripts)",
                  PromptIcon::Error);

    fs::remove(dataHome() + "/Zantrel/Scripts");
    std::ofstream(dataHome() + "/Zantrel/Log") << "file";
    expectFailure(run(dataHome()), "Error: Create log directory(" + dataHome() + "/Zantrel/Log)",
                  PromptIcon::Error);
    // The Log failure comes after Scripts was created, and Scripts stays.
    EXPECT_TRUE(fs::is_directory(dataHome() + "/Zantrel/Scripts"))
        << "folders made before the failure stay";
}

}  // namespace
