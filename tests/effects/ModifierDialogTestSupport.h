#pragma once

// What the modifier dialog tests share: the model documents of one generation with the configuration's "Modifier"
// parameter list (which names the dialog's lists), a fresh modifier table, and a target knob on a block.

#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "core/fixtures/ModelFixtures.h"
#include "support/MessageLoop.h"
#include "widgets/QorFxKnob.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ModifierDialogTestSupport
{
/** Adds the configuration's list of modifier settings: the names and numbers of the generation. */
inline void addModifierList (juce::XmlElement& config, bool secondGeneration)
{
    auto* lists = config.getChildByName ("EffectParameterLists");
    if (lists == nullptr)
        lists = config.createNewChildElement ("EffectParameterLists");
    auto* list = lists->createNewChildElement ("EffectParameters");
    list->setAttribute ("name", "Modifier");
    list->setAttribute ("typeID", 0);
    const std::pair<int, const char*> first[] = { { 0, "MOD_CTRTLID" },     { 1, "MOD_STARTPT" }, { 2, "MOD_MIDPT" },
                                                  { 3, "MOD_ENDPT" },       { 4, "MOD_SLOPE" },   { 5, "MOD_DAMPING" },
                                                  { 8, "MOD_SCALE" },       { 9, "MOD_OFFSET" },  { 10, "MOD_AUTOENGAGE" },
                                                  { 11, "MOD_PCRESET" },    { 12, "MOD_OFFVAL" } };
    const std::pair<int, const char*> second[] = { { 0, "MOD_CTRTLID" },   { 1, "MOD_MIN" },     { 2, "MOD_MAX" },
                                                   { 3, "MOD_STARTPT" },   { 4, "MOD_MIDPT" },   { 5, "MOD_ENDPT" },
                                                   { 6, "MOD_SLOPE" },     { 7, "MOD_DAMPING" }, { 10, "MOD_AUTOENGAGE" },
                                                   { 11, "MOD_PCRESET" },  { 12, "MOD_OFFVAL" }, { 13, "MOD_SCALE" },
                                                   { 14, "MOD_OFFSET" } };
    const auto add = [list] (int id, const char* name)
    {
        auto* parameter = list->createNewChildElement ("EffectParameter");
        parameter->setAttribute ("id", id);
        parameter->setAttribute ("name", name);
    };
    if (secondGeneration)
        for (const auto& [id, name] : second)
            add (id, name);
    else
        for (const auto& [id, name] : first)
            add (id, name);
}

/** A knob for parameter `parameter` of block `effect`, with modifier address `address` and no modifier. */
inline std::unique_ptr<QorFxKnob> makeTarget (int effect, int parameter, int address)
{
    auto knob = WidgetTestSupport::makeKnob();
    knob->setEffectID (effect);
    knob->setParameterID (parameter);
    knob->setModifierID (address);
    knob->setModifier (-1);
    return knob;
}

/** Opens a dialog of that type into holder and lets the lists' handlers run once, as they do after opening. */
template <typename Dialog>
Dialog& openDialog (std::unique_ptr<Dialog>& holder, QorFxKnob& target, QorFxFilter& filter)
{
    holder = std::make_unique<Dialog> (&target, &filter);
    MessageLoop::runPosted();
    return *holder;
}

/** The dialog's knob of that name; fails the test when there is none. */
template <typename Dialog>
QorFxKnob& knobOf (Dialog& dialog, const char* name)
{
    auto* found = dialog.findKnob (name);
    EXPECT_NE (found, nullptr) << name;
    return *found;
}

/** The three lists' selected entries, in the order source, auto-engage, reset. */
template <typename Dialog>
std::vector<juce::String> listTexts (Dialog& dialog)
{
    return { dialog.getSourceList().getText(), dialog.getAutoEngageList().getText(), dialog.getResetList().getText() };
}
} // namespace ModifierDialogTestSupport
