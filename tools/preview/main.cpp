// preview: one screen template on a layer, drawn headless to a PNG.
//   preview --template dialog.prefab [--layer default] [--seconds 1] [--out preview.png]
//           [--bundle extra.assetbundle ...] [--window 1080x1920]
//   preview --open settings [--language ChineseSimplified] [--seconds 1] [--out preview.png]
// The template is a file path when one exists there, else a name looked up in the shipped
// bundles (every .assetbundle of the shipped data folder is loaded) and the --bundle files.
// A template without a canvas of its own (a toast) is shown on the top overlay instead.
// --open shows a game screen opened the way the game opens it (see Openers.cpp).

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Openers.hpp"
#include "app/GameTypes.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"

namespace {

// A path to a regular file wins over an asset name, so a local file called dialog.prefab hides the
// bundled one when run from its folder. The error_code overload keeps a failed check from
// throwing; such a name is then looked up as an asset, which needs the bundles loaded beforehand.
std::shared_ptr<const mx::Template> FindTemplate(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return mx::Template::Parse(text.str(), std::filesystem::path(name).filename().string());
    }
    return LoaderHelper::GetAsset<mx::Template>(name);
}

}  // namespace

// Returns 0 once the picture is written, 2 for a missing choice, bad --window or unknown screen,
// and 1 when the app cannot start, the template is not found or the PNG cannot be written;
// argument errors found by CLI11 return its own code. On success the output path goes to stdout,
// while these failures are told on stderr.
int main(int argc, char** argv) {
    CLI::App cli{"Draws one screen template on a scene layer to a PNG"};
    std::string template_name, opener, language, data_dir;
    std::string layer = "default", out = "preview.png", window = "1080x1920";
    double seconds = 1;
    std::vector<std::string> bundles;
    auto* template_option = cli.add_option("--template", template_name, "Template file or asset name");
    auto* open_option = cli.add_option("--open", opener, "A game screen opened as the game opens it");
    // This rejects both options together; the check after parsing rejects neither.
    template_option->excludes(open_option);
    cli.add_option("--language", language, "Language file name (English, ChineseSimplified)");
    cli.add_option("--layer", layer, "back, default or front")
        ->check(CLI::IsMember({"back", "default", "front"}));
    cli.add_option("--seconds", seconds, "Game seconds to run before the shot")
        ->check(CLI::Range(0.0, 600.0));
    cli.add_option("--out", out, "PNG file to write");
    cli.add_option("--bundle", bundles, "Extra bundle files to load")->check(CLI::ExistingFile);
    cli.add_option("--window", window, "Picture size WxH");
    cli.add_option("--data-dir", data_dir, "Scratch data folder (default: a temporary one)");
    CLI11_PARSE(cli, argc, argv);
    if (template_name.empty() && opener.empty()) {
        std::fprintf(stderr, "preview: --template or --open is required\n");
        return 2;
    }

    int w = 0, h = 0;
    // Both numbers must be read: "1080x1920" gives 2 conversions, while "1080" gives 1 and is
    // refused. Zero, negative and over-8192 sizes are refused before they reach the app options.
    if (std::sscanf(window.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "preview: --window wants WxH, got %s\n", window.c_str());
        return 2;
    }
    std::filesystem::path dir = data_dir;
    bool temp_dir = false;
    if (dir.empty()) {
        // The process id keeps previews running at the same time out of each other's folder.
        // temp_dir marks the folder as made up here, so a folder given with --data-dir is not
        // deleted at the end.
        dir = std::filesystem::temp_directory_path() / ("marivex-preview-" + std::to_string(::getpid()));
        temp_dir = true;
    }

    int code = 0;
    {
        // The app lives in this inner block so that it is destroyed before the scratch folder it
        // was given is removed below.
        mx::AppOptions options;
        options.headless = true;
        options.offscreen = true;
        options.window_width = w;
        options.window_height = h;
        options.data_dir = dir;
        mx::App app(options);
        if (!app.Start()) {
            std::fprintf(stderr, "preview: %s\n", app.LastError().c_str());
            return 1;
        }
        GameTypes::Register();
        // Set before any screen is opened or template instantiated, so the choice is already
        // stored when their code runs.
        if (!language.empty()) app.Preferences()->SetString("Language", language);
        mx::AssetBundles::LoadFolder(mx::ShippedData::Dir());
        // A bundle that fails to load is reported but does not end the run; if the template was in
        // it, the lookup below fails and sets code 1.
        for (const auto& b : bundles)
            if (!mx::AssetBundles::LoadFromFile(b))
                std::fprintf(stderr, "preview: cannot load %s\n", b.c_str());

        // Looked up only after all bundles are loaded, since a name may resolve into any of them.
        // With --open the asset stays null, which is why the opener branch is tested before the
        // null check.
        auto asset = opener.empty() ? FindTemplate(template_name) : nullptr;
        if (!opener.empty()) {
            if (!preview::Open(opener)) {
                std::string names;
                for (const auto& n : preview::OpenerNames()) names += " " + n;
                std::fprintf(stderr, "preview: no screen %s; known:%s\n", opener.c_str(), names.c_str());
                code = 2;
            } else {
                // The game runs for the asked time first, so the shot shows the screen as it
                // stands after that many seconds of opening effects and updates.
                app.StepSeconds(seconds);
                if (!app.SaveScreenshot(out)) {
                    std::fprintf(stderr, "preview: cannot write %s\n", out.c_str());
                    code = 1;
                } else {
                    std::printf("%s\n", out.c_str());
                }
            }
        } else if (!asset) {
            std::fprintf(stderr, "preview: no template %s\n", template_name.c_str());
            code = 1;
        } else {
            mx::Node* object = asset->Instantiate();
            if (object->GetComponentInChildren<UICanvas>(true)) {
                // Maps back, default and front to 0, 1 and 2. The option check admits only these
                // three names, so the last case is default. --layer matters only here: opened
                // screens and templates without a canvas ignore it.
                const int order = layer == "back" ? 0 : layer == "front" ? 2 : 1;
                MySceneManager::Get(order, layer)
                    ->Navigation<BaseScene>(object, &SceneEffects::ScaleFadeInEffect, {},
                                            BackgroundHelper::default_gray_color);
            } else {
                // Not a screen (a toast, a tip): shown on the top overlay as the game shows those.
                object->SetParent(UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node(), false);
            }
            app.StepSeconds(seconds);
            // The error code is collected but not read: if the folder cannot be made, saving the
            // screenshot reports it. A bare "preview.png" has an empty parent and needs no folder.
            std::error_code mk;
            if (auto parent = std::filesystem::path(out).parent_path(); !parent.empty())
                std::filesystem::create_directories(parent, mk);
            if (!app.SaveScreenshot(out)) {
                std::fprintf(stderr, "preview: cannot write %s\n", out.c_str());
                code = 1;
            } else {
                std::printf("%s\n", out.c_str());
            }
        }
        app.Shutdown();
    }
    if (temp_dir) std::filesystem::remove_all(dir);
    return code;
}
