/*
 * Lays out one page of fixed size and keeps its controls and the global settings in step. The
 * constructor loads the toggles, menus and sliders from the globals without notification and adds
 * their listeners afterwards; each callback then finds the control by its address and writes the
 * matching global. The twelve controller menus have no code of their own: the position in
 * controllerBoxes selects the caption, the name, the height on the page and the setting.
 */
#include "EditorSettingsDialog.h"

#include "PreferenceControls.h"
#include "PreferenceStyle.h"
#include "core/SettingsKeys.h"

namespace
{
// Index i means the same controller here, in the two lists below and in controllerSettings, so an
// entry added or moved in one has to be added or moved in all four. Rows are 24 apart, with 34
// before each looper: 54 to 88 and 184 to 218.
constexpr int controllerY[EditorSettingsDialog::numControllers] = { 30,  54,  88,  112, 136, 160,
                                                                    184, 218, 242, 266, 290, 314 };
constexpr const char* controllerCaptions[EditorSettingsDialog::numControllers] = {
    "Tuner CC :",    "Tempo CC :",    "Looper1 Rec :",  "Looper1 Play :", "Looper1 Once :",  "Looper1 Stack :",
    "Looper1 Rev :", "Looper2 Rec :", "Looper2 Play :", "Looper2 Once :", "Looper2 Stack :", "Looper2 Rev :"
};
constexpr const char* controllerNames[EditorSettingsDialog::numControllers] = {
    "tunercc",    "tempocc",    "looper1rec",  "looper1play", "looper1once", "looper1dub",
    "looper1rev", "looper2rec", "looper2play", "looper2once", "looper2dub",  "looper2rev"
};

// The range has to be set before the value. A JUCE slider starts with the range 0 to 10 and limits
// what it is given, so a value of 60 set first would become 10. A stored value outside 1 to 500
// shows as the nearer end, while the setting keeps its number until the slider is moved.
void prepareSlider (juce::Slider& slider, int value)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 20);
    slider.setRange (1.0, 500.0, 1.0);
    slider.setTextValueSuffix (" ms");
    slider.setValue (value, juce::dontSendNotification);
}
} // namespace

// Hands out the addresses of the globals, so the constructor reads through them and
// comboBoxChanged writes through them. The order is tuner, tempo, then record, play, once, dub and
// reverse for each looper.
std::array<int*, EditorSettingsDialog::numControllers> EditorSettingsDialog::controllerSettings()
{
    return { &gQOR_FX_TUNER_CC_NUM,       &gQOR_FX_TEMPO_CC_NUM,       &gQOR_FX_LOOPER1REC_CC_NUM,
             &gQOR_FX_LOOPER1PLAY_CC_NUM, &gQOR_FX_LOOPER1ONCE_CC_NUM, &gQOR_FX_LOOPER1DUB_CC_NUM,
             &gQOR_FX_LOOPER1REV_CC_NUM,  &gQOR_FX_LOOPER2REC_CC_NUM,  &gQOR_FX_LOOPER2PLAY_CC_NUM,
             &gQOR_FX_LOOPER2ONCE_CC_NUM, &gQOR_FX_LOOPER2DUB_CC_NUM,  &gQOR_FX_LOOPER2REV_CC_NUM };
}

EditorSettingsDialog::EditorSettingsDialog()
{
    setName ("EditorSettingsDialog");
    presetsGroup.setText ("Presets");
    controllersGroup.setText ("Controllers");
    advancedGroup.setText ("Advanced");
    // All positions are set once in this constructor, relative to the dialog and not to the group
    // frames. There is no resized, so a different dialog size would move nothing.
    presetsGroup.setBounds (20, 15, 220, 90);
    controllersGroup.setBounds (260, 15, 220, 360);
    advancedGroup.setBounds (20, 115, 220, 260);
    for (auto* group : { &presetsGroup, &controllersGroup, &advancedGroup })
        addAndMakeVisible (group);

    // The last member is a copy of the setting, used for the first state only; buttonClicked names
    // the globals itself.
    const std::tuple<juce::ToggleButton*, juce::Rectangle<int>, int> toggles[] = {
        // Each wrapped into lines at full size (a caption wide enough for one squeezed line is drawn so), inside its
        // group box.
        { &autoRecallToggle, { 42, 33, 190, 36 }, gQOR_FX_AUTO_RECALL_PRESET },
        { &autoRefreshToggle, { 42, 65, 196, 36 }, gQOR_FX_AUTO_REFRESH_PARAMETERS },
        { &midiLogToggle, { 28, 324, 208, 48 }, gQOR_FX_MIDI_LOG_ENABLED },
    };
    for (auto [toggle, bounds, setting] : toggles)
    {
        toggle->setToggleState (setting != 0, juce::dontSendNotification);
        toggle->setBounds (bounds);
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }

    const auto settings = controllerSettings();
    for (int i = 0; i < numControllers; ++i)
    {
        auto& box = controllerBoxes[(size_t) i];
        box.setName (controllerNames[i]);
        // The item id is the controller number itself, so the selected id can be stored without
        // conversion.
        for (int number = 1; number <= 127; ++number)
            box.addItem (juce::String (number), number);
        // A stored number the menu does not hold (0 or above 127) shows no choice.
        box.setSelectedId (*settings[(size_t) i], juce::dontSendNotification);
        box.setBounds (378, controllerY[i], 92, 22); // its caption on the left stays inside the group
        box.addListener (this);
        addAndMakeVisible (box);

        // An attached label places itself to the left of its box and joins the box's parent, so it
        // needs neither bounds nor addAndMakeVisible.
        auto& caption = controllerLabels[(size_t) i];
        caption.setText (TRANS (controllerCaptions[i]), juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::topRight);
        caption.attachToComponent (&box, true);
    }

    warningLabel.setText ("Warning!!!  Do not modify unless you understand these values.", juce::dontSendNotification);
    warningLabel.setBounds (45, 140, 180, 60);
    addAndMakeVisible (warningLabel);

    PreferenceControls::preparePacketSizeField (bufferSizeField);
    bufferSizeField.setBounds (156, 200, 60, 22);
    bufferSizeField.addListener (this);
    addAndMakeVisible (bufferSizeField);
    bufferSizeLabel.setText (TRANS ("MIDI Buffer Size:"), juce::dontSendNotification);
    bufferSizeLabel.attachToComponent (&bufferSizeField, true);

    delayLabel.setText ("MIDI Buffer Delay:", juce::dontSendNotification);
    delayLabel.setBounds (42, 228, 180, 22);
    refreshLabel.setText ("Hardware GUI Refresh Rate:", juce::dontSendNotification);
    refreshLabel.setBounds (28, 277, 204, 22);
    addAndMakeVisible (delayLabel);
    addAndMakeVisible (refreshLabel);

    prepareSlider (delaySlider, gQOR_FX_MIDI_BUFFER_DELAY);
    delaySlider.setBounds (42, 250, 180, 22);
    prepareSlider (refreshSlider, gQOR_FX_MIDI_PARAM_REFRESH_RATE);
    refreshSlider.setBounds (42, 299, 180, 22);
    // The listeners come after prepareSlider, so that loading the values cannot write back into
    // the settings.
    for (auto* slider : { &delaySlider, &refreshSlider })
    {
        slider->addListener (this);
        addAndMakeVisible (slider);
    }

    // Leaves a margin around the frames, which reach 480 across and 375 down.
    setSize (500, 400);
}

EditorSettingsDialog::~EditorSettingsDialog() = default;

// An id of 0 means that nothing is chosen; the setting then keeps its number. A choice of 64 in
// the third menu, index 2, stores 64 as looper 1's record controller.
void EditorSettingsDialog::comboBoxChanged (juce::ComboBox* box)
{
    const auto settings = controllerSettings();
    for (size_t i = 0; i < controllerBoxes.size(); ++i)
        if (box == &controllerBoxes[i] && box->getSelectedId() > 0)
            *settings[i] = box->getSelectedId();
}

// JUCE switches the toggle before it calls the listener, so the state read here is already the new
// one.
void EditorSettingsDialog::buttonClicked (juce::Button* button)
{
    using PreferenceStyle::asSetting;
    if (button == &autoRecallToggle)
        gQOR_FX_AUTO_RECALL_PRESET = asSetting (autoRecallToggle);
    else if (button == &autoRefreshToggle)
        gQOR_FX_AUTO_REFRESH_PARAMETERS = asSetting (autoRefreshToggle);
    else if (button == &midiLogToggle)
        gQOR_FX_MIDI_LOG_ENABLED = asSetting (midiLogToggle);
}

// The cast to int loses nothing, because the sliders move in whole steps of 1.
void EditorSettingsDialog::sliderValueChanged (juce::Slider* slider)
{
    // Every change counts, not only the end of a drag: a value stepped by key or typed is kept as well.
    const auto value = (int) slider->getValue();
    if (slider == &delaySlider)
    {
        // Both copies: the second is the pause put back when the unit's own USB ports are left.
        gQOR_FX_MIDI_BUFFER_DELAY = value;
        gQOR_FX_MIDI_BUFFER_DELAY_TEMP = value;
    }
    else if (slider == &refreshSlider)
        gQOR_FX_MIDI_PARAM_REFRESH_RATE = value;
}

// Called while the text is being edited and not only at the end, so typing 64 can hand over 6
// first.
void EditorSettingsDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    // The packets need at least one byte: a text that asks for none leaves the size as it was.
    if (&editor == &bufferSizeField)
        PreferenceControls::takePacketSize (bufferSizeField);
}
