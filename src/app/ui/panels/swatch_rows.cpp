/*
 * Builds the two colour rows from the same parts: fixed swatches, then a button with a picker
 * popup. The helpers return a colour only in a frame in which the user chose one, and the public
 * functions merge these results, the later one winning. Nothing is stored here between frames, so
 * the caller has to keep the result and pass it back as the current colour.
 */
#include "app/ui/panels/swatch_rows.h"

#include <algorithm>

#include <imgui.h>

#include "app/ui/panels/panel_layout.h"
#include "app/ui/widgets.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

const ImVec2 SWATCH_SPACING{3.0f, 3.0f};
const ImVec2 SWATCH_SIZE{18.0f, 18.0f};

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255. A
// byte divided by 255 therefore comes back unchanged.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

const ImVec2 CUSTOM_SIZE{28.0f, 18.0f};

// The toolkit's colour button and the picker it opens on a click. The
// toolkit edits straight (unmultiplied) colours, like the document, so the
// colour passes both ways as it is.
std::optional<Rgba> custom_colour(bool with_alpha, Rgba current, const char* hover) {
    // Refilled from `current` in each frame. While the picker is dragged, a colour is returned on
    // each change, and the picker follows only if the caller stores it.
    float rgba[4] = {current.r / 255.0f, current.g / 255.0f, current.b / 255.0f,
                     with_alpha ? current.a / 255.0f : 1.0f};
    const ImVec4 shown(rgba[0], rgba[1], rgba[2], rgba[3]);
    const ImGuiColorEditFlags alpha_flags =
        with_alpha ? ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf : ImGuiColorEditFlags_NoAlpha;
    if (ImGui::ColorButton("##custom", shown, alpha_flags | ImGuiColorEditFlags_NoTooltip, CUSTOM_SIZE))
        ImGui::OpenPopup("##picker");
    item_hover_text(hover);
    bool changed = false;
    if (ImGui::BeginPopup("##picker")) {
        changed = with_alpha ? ImGui::ColorPicker4("##pick", rgba, alpha_flags | ImGuiColorEditFlags_NoSidePreview)
                             : ImGui::ColorPicker3("##pick", rgba, ImGuiColorEditFlags_NoSidePreview);
        ImGui::EndPopup();
    }
    if (!changed) return std::nullopt;
    return Rgba{channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), with_alpha ? channel(rgba[3]) : std::uint8_t{255}};
}

// The twenty fixed swatches; the last one clicked.
std::optional<Rgba> fixed_swatches(WrapRow& row, Rgba current) {
    std::optional<Rgba> chosen;
    for (std::size_t i = 0; i < SWATCH_COLOURS.size(); ++i) {
        const Rgba colour = SWATCH_COLOURS[i];
        row.place(SWATCH_SIZE);
        // The swatches share one label, so the index keeps their ids apart.
        ImGui::PushID(static_cast<int>(i));
        if (colour_swatch("##swatch", colour, swatch_matches(colour, current)).clicked) chosen = colour;
        ImGui::PopID();
    }
    return chosen;
}

}  // namespace

bool swatch_matches(Rgba swatch, Rgba current) {
    // A translucent colour with the same red, green and blue does not match.
    return current.a == 255 && current.r == swatch.r && current.g == swatch.g && current.b == swatch.b;
}

std::optional<Rgba> colour_swatches(const char* id, bool allow_none, Rgba current) {
    ImGui::PushID(id);
    std::optional<Rgba> chosen;
    {
        WrapRow row(SWATCH_SPACING);
        if (allow_none) {
            row.place(SWATCH_SIZE);
            const Response none = colour_swatch("##none", Rgba{0, 0, 0, 0}, current.a == 0);
            hover_text(none, tr("Keine", "None"));
            // "None" is a real choice with alpha 0, distinct from nullopt, which means nothing was
            // chosen.
            if (none.clicked) chosen = Rgba{0, 0, 0, 0};
        }
        if (const std::optional<Rgba> fixed = fixed_swatches(row, current)) chosen = fixed;
        row.place(CUSTOM_SIZE);
        if (const std::optional<Rgba> custom = custom_colour(true, current, tr("Eigene Farbe", "Custom colour")))
            chosen = custom;
    }
    ImGui::PopID();
    return chosen;
}

bool edge_colour_swatches(const char* id, Rgba& colour) {
    ImGui::PushID(id);
    std::optional<Rgba> chosen;
    {
        WrapRow row(SWATCH_SPACING);
        chosen = fixed_swatches(row, colour);
        row.place(CUSTOM_SIZE);
        if (const std::optional<Rgba> custom = custom_colour(false, colour, "")) chosen = custom;
    }
    ImGui::PopID();
    // `colour` is written only after both helpers have run, so they see the same current colour.
    if (chosen) colour = *chosen;
    return chosen.has_value();
}

}  // namespace corv
