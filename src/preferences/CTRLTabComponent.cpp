/*
 * Builds a row of caption and number box for each controller the current model has, and ties each
 * box to its global by component name. The settings table maps a name to one global per model, and
 * both the first selection and comboBoxChanged look it up through settingFor. The constructor
 * creates the rows, sizes the tab, fills the boxes and then selects. A row's name therefore has to
 * agree in the table, the constructor and resized.
 */
#include "CTRLTabComponent.h"

#include "PreferenceControls.h"
#include "core/SettingsKeys.h"

namespace
{
// Item ids run from 1 to this limit and equal the controller numbers. JUCE keeps id 0 for "nothing
// selected", so 0 cannot be an item.
constexpr int maxController = 127;

// A null pointer marks a row that the model does not have, as with "looper2Rec" for model 3.
struct Setting
{
    const char* boxName;
    int* secondGeneration; // model 3
    int* firstGeneration;  // any other model
};

// Tempo and tuner name the same global twice because both kinds of model share it. The looper rows
// do not: "looper1Rec" writes one global under model 3 and another under any other model.
const Setting settings[] = {
    { "tempoCC", &gQOR_FX_TEMPO_CC_NUM, &gQOR_FX_TEMPO_CC_NUM },
    { "tunerCC", &gQOR_FX_TUNER_CC_NUM, &gQOR_FX_TUNER_CC_NUM },
    { "looper1Rec", &gQOR_FX_TAVO_LOOPERREC_CC_NUM, &gQOR_FX_LOOPER1REC_CC_NUM },
    { "looper1Play", &gQOR_FX_TAVO_LOOPERPLAY_CC_NUM, &gQOR_FX_LOOPER1PLAY_CC_NUM },
    { "looper1Once", &gQOR_FX_TAVO_LOOPERONCE_CC_NUM, &gQOR_FX_LOOPER1ONCE_CC_NUM },
    { "looper1Stack", &gQOR_FX_TAVO_LOOPERDUB_CC_NUM, &gQOR_FX_LOOPER1DUB_CC_NUM },
    { "looper1Rev", &gQOR_FX_TAVO_LOOPERREV_CC_NUM, &gQOR_FX_LOOPER1REV_CC_NUM },
    { "looper1Half", &gQOR_FX_TAVO_LOOPERHALF_CC_NUM, nullptr },
    { "looper1Undo", &gQOR_FX_TAVO_LOOPERUNDO_CC_NUM, nullptr },
    { "looper2Rec", nullptr, &gQOR_FX_LOOPER2REC_CC_NUM },
    { "looper2Play", nullptr, &gQOR_FX_LOOPER2PLAY_CC_NUM },
    { "looper2Once", nullptr, &gQOR_FX_LOOPER2ONCE_CC_NUM },
    { "looper2Stack", nullptr, &gQOR_FX_LOOPER2DUB_CC_NUM },
    { "looper2Rev", nullptr, &gQOR_FX_LOOPER2REV_CC_NUM },
};

// Each suffix is joined to "looper1" or "looper2" and must then match a name in the table above:
// "looper1" and "Stack" give "looper1Stack". The order is also the order of the row positions in
// resized, which counts on five entries.
const char* const looperRows[][2] = {
    { "Rec", "Record :" }, { "Play", "Play :" }, { "Once", "Once :" }, { "Stack", "Stack :" }, { "Rev", "Reverse :" }
};
} // namespace

// Null comes back both for an unknown name and for a row the model lacks, so callers test the
// result before they write through it.
int* CTRLTabComponent::settingFor (const juce::String& boxName, int model)
{
    for (const auto& setting : settings)
        if (boxName == setting.boxName)
            return model == 3 ? setting.secondGeneration : setting.firstGeneration;
    return nullptr;
}

CTRLTabComponent::CTRLTabComponent (NyoAudioFilterStreamingDeviceManager&)
{
    setName ("CTRLTabComponent");
    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;

    const auto addGroup = [this] (const char* title)
    {
        // The position in this vector is the group's identity in resized: 0 is tuner and tempo, 1
        // is looper 1, and 2, present only when the model is not 3, is looper 2.
        groups.push_back (std::make_unique<juce::GroupComponent> ("new group", title));
        addAndMakeVisible (*groups.back());
    };

    addGroup ("Tuner / Tempo");
    addRow ("tempoCC", "Tempo CC :");
    addRow ("tunerCC", "Tuner CC :");

    addGroup ("Looper 1 CCs");
    for (const auto& [suffix, caption] : looperRows)
        addRow ((juce::String ("looper1") + suffix).toRawUTF8(), caption);

    if (secondGeneration)
    {
        addRow ("looper1Half", "Half :");
        addRow ("looper1Undo", "Undo :");
    }
    else
    {
        addGroup ("Looper 2 CCs");
        for (const auto& [suffix, caption] : looperRows)
            addRow ((juce::String ("looper2") + suffix).toRawUTF8(), caption);
    }

    setSize (600, 400);

    // The items have to be in place before the selections below, because a box finds the text to
    // show by looking up the item with that id.
    for (auto& row : rows)
        for (int id = 1; id <= maxController; ++id)
            row.box->addItem (juce::String (id), id);

    // The selections go out with a notification, so each box passes its number once through comboBoxChanged.
    juce::StringArray order { "tempoCC", "tunerCC" };
    if (secondGeneration)
        order.addArray (
            { "looper1Rec", "looper1Play", "looper1Once", "looper1Stack", "looper1Rev", "looper1Undo", "looper1Half" });
    else
        order.addArray ({ "looper2Rec", "looper2Play", "looper2Once", "looper2Stack", "looper2Rev", "looper1Rec",
                          "looper1Play", "looper1Once", "looper1Stack", "looper1Rev" });
    for (const auto& name : order)
        if (auto* box = getBox (name))
            if (auto* setting = settingFor (name, gQOR_FX_MODEL_NUM))
                box->setSelectedId (*setting, juce::sendNotificationAsync);
}

CTRLTabComponent::~CTRLTabComponent() = default;

// Box and label live on the heap, so moving the Row, or the vector growing later, leaves the
// addresses held by the parent component valid. The box keeps its own copy of the name, which is
// why the constructor may pass the text of a temporary string.
void CTRLTabComponent::addRow (const char* boxName, const char* caption)
{
    Row row;
    row.box = std::make_unique<juce::ComboBox> (boxName);
    PreferenceControls::styleComboBox (*row.box, true);
    row.box->addListener (this);
    addAndMakeVisible (*row.box);
    row.label = std::make_unique<juce::Label> ("new label", caption);
    PreferenceControls::styleLabel (*row.label, juce::Justification::centredRight);
    addAndMakeVisible (*row.label);
    rows.push_back (std::move (row));
}

// The pointer stays owned by rows. The comparison is exact, including upper and lower case.
juce::ComboBox* CTRLTabComponent::getBox (const juce::String& name) const
{
    for (const auto& row : rows)
        if (row.box->getName() == name)
            return row.box.get();
    return nullptr;
}

juce::StringArray CTRLTabComponent::getGroupTitles() const
{
    juce::StringArray titles;
    for (const auto& group : groups)
        titles.add (group->getText());
    return titles;
}

void CTRLTabComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    auto* setting = settingFor (box->getName(), gQOR_FX_MODEL_NUM);
    if (setting == nullptr)
        return;
    // Typed text naming no controller brings the previous number back: 0 would be bank select.
    if (const auto value = PreferenceControls::takeNumberBoxValue (*box, *setting, maxController); value != 0)
        *setting = value;
}

void CTRLTabComponent::resized()
{
    // Taken from the rows that were built, not from the model global, so the frame height fits the
    // boxes that exist.
    const bool secondGeneration = getBox ("looper1Half") != nullptr;
    // A row's caption and box stand inside the frame of the group that starts at groupX.
    const auto place = [this] (const juce::String& name, int groupX, int y)
    {
        // A name without a row moves nothing, so the loop below can place the looper 2 rows
        // without asking for the model.
        for (auto& row : rows)
            if (row.box->getName() == name)
            {
                // Measured from the frame's left edge, the caption covers 6 to 94 and the box 96
                // to 192, inside a frame 200 wide.
                row.label->setBounds (groupX + 6, y, 88, 24);
                row.box->setBounds (groupX + 96, y, 96, 24);
            }
    };

    if (groups.size() > 0)
        groups[0]->setBounds (8, 8, 200, 104);
    place ("tempoCC", 8, 32);
    place ("tunerCC", 8, 72);
    if (groups.size() > 1)
        groups[1]->setBounds (216, 8, 200, secondGeneration ? 352 : 232);
    // The fifth row ends at 216, inside the short frame that ends at 240. The two extra rows of
    // model 3 reach down to 336 and need the tall frame, which ends at 360.
    const int rowY[] = { 32, 72, 112, 152, 192 };
    for (int i = 0; i < 5; ++i)
    {
        place (juce::String ("looper1") + looperRows[i][0], 216, rowY[i]);
        place (juce::String ("looper2") + looperRows[i][0], 424, rowY[i]);
    }
    place ("looper1Undo", 216, 272);
    place ("looper1Half", 216, 312);
    if (groups.size() > 2)
        groups[2]->setBounds (424, 8, 200, 232);
}
