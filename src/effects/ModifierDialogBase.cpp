/*
 * Carries every edit of a parameter's modifier from the controls into the filter's model, under
 * the model lock, and then to the unit with the lock released. Knobs come in through
 * changeListenerCallback and lists through comboBoxChanged; a choice of source may also attach or
 * detach the modifier. updateParametersFromFilter goes the other way and puts the stored settings
 * back on the controls. A derived constructor adds its controls first and calls finishConstruction
 * last, since that refreshes them and starts the timer behind updateGraph.
 */
#include "ModifierDialogBase.h"

#include "ModifierDialog.h"
#include "ModifierDialog2.h"
#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/iQorFxMidiProtocol.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"

std::unique_ptr<juce::Component> ModifierDialogBase::create (iQorFxWidget& widget, QorFxFilter& filter)
{
    if (gQOR_FX_MODEL_NUM == 3)
        return std::make_unique<ModifierDialog2> (&widget, &filter);
    return std::make_unique<ModifierDialog> (&widget, &filter);
}

ModifierDialogBase::ModifierDialogBase (iQorFxWidget& target, QorFxFilter& filterToUse)
  : filter (&filterToUse), widget (&target)
{
    // Opening a dialog does not create the MIDI manager; without one protocol stays null and send
    // transmits nothing.
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
}

ModifierDialogBase::~ModifierDialogBase()
{
    // The derived part is already gone here, and with it the updateGraph that another tick would
    // call.
    stopTimer();
    // Undoes the registration made in addKnob; labels and lists are no ChangeBroadcaster and fall
    // through the cast.
    for (auto* knob : owned)
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (knob))
            broadcaster->removeChangeListener (this);
    // Deletes the children, so sourceList, graph, okButton and the other raw pointers dangle from
    // here on.
    owned.clear (true);
}

QorFxKnob* ModifierDialogBase::findKnob (const juce::String& name) const
{
    for (auto* child : owned)
        if (auto* knob = dynamic_cast<QorFxKnob*> (child); knob != nullptr && knob->getName() == name)
            return knob;
    return nullptr;
}

//======================================================================================================================
juce::ComboBox& ModifierDialogBase::addList (const ListLayout& layout, const juce::StringArray& entries,
                                             juce::Colour labelColour)
{
    auto* label = new juce::Label (layout.labelName, layout.labelText);
    if (! labelColour.isTransparent())
        label->setColour (juce::Label::textColourId, labelColour);
    label->setBounds (layout.labelBounds);
    owned.add (label);
    addAndMakeVisible (label);

    auto* list = new juce::ComboBox (layout.listName);
    list->addItemList (entries, 1);
    // A ComboBox delivers this notification asynchronously, so the dialog still receives it
    // although it becomes a listener only on the next line. comboBoxChanged then reads whatever
    // entry is selected by that time.
    list->setSelectedId (1, juce::sendNotification);
    list->addListener (this);
    list->setBounds (layout.listBounds);
    owned.add (list);
    addAndMakeVisible (list);
    return *list;
}

QorFxKnob& ModifierDialogBase::addKnob (std::unique_ptr<QorFxKnob> made, const KnobLayout& layout)
{
    auto* knob = made.release();
    owned.add (knob);
    addAndMakeVisible (knob);
    knob->setRange (layout.shownMinimum, layout.shownMaximum, layout.interval, layout.realMinimum, layout.realMaximum,
                    layout.factor);
    knob->setUnitType (layout.unit);
    knob->setParameterType (layout.valueType);
    // This number ties the knob to its setting: knobChanged and updateParametersFromFilter both
    // read it back from the knob.
    knob->setParameterID (layout.setting);
    knob->setTopLeftPosition (layout.position);
    knob->addChangeListener (this);
    return *knob;
}

void ModifierDialogBase::addGraph (std::unique_ptr<QorFxGraph> newGraph)
{
    graph = newGraph.release();
    owned.add (graph);
    addAndMakeVisible (graph);
}

void ModifierDialogBase::addOkButton()
{
    okButton = new juce::TextButton ("OK", {});
    okButton->addListener (this);
    okButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    owned.add (okButton);
    addAndMakeVisible (okButton);
}

void ModifierDialogBase::finishConstruction (int width, int height)
{
    setSize (width, height);
    updateParametersFromFilter();
    // An interval that is zero or negative after the cast becomes 1 ms.
    startTimer (juce::jmax (1, (int) gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS));
}

void ModifierDialogBase::placeOkButton()
{
    // Null until addOkButton has run. In a dialog of 400 by 300 the button lands at 300, 260,
    // which leaves 20 pixels to its right and 16 below.
    if (okButton != nullptr)
        okButton->setBounds (getWidth() - 100, getHeight() - 40, 80, 24);
}

//======================================================================================================================
void ModifierDialogBase::updateParametersFromFilter()
{
    const int modifier = widget->getModifier();
    if (modifier < 0)
        return;

    // Every child's setting number and stored value, read in one go under the processing lock.
    auto* config = ConfigManager::getInstance();
    // One slot per child, in child order. A slot left at -1 marks a child without a setting, such
    // as a label, and the second loop skips it.
    std::vector<std::pair<int, float>> values ((size_t) getNumChildComponents(), { -1, 0.0f });
    {
        const juce::ScopedLock sl (filter->getModelLock());
        for (int i = 0; i < getNumChildComponents(); ++i)
        {
            auto* child = getChildComponent (i);
            int setting = -1;
            if (auto* control = dynamic_cast<iQorFxWidget*> (child))
                setting = control->getParameterID();
            else if (auto* list = dynamic_cast<juce::ComboBox*> (child))
                setting = config != nullptr ? config->getParamIDFromParamName (list->getName()) : -1;
            if (setting >= 0)
                values[(size_t) i] = { setting, filter->getModifierParameter (modifier, setting) };
        }
    }

    // Runs after the lock is released, so that updating the controls does not hold up others
    // waiting for the model. The slots match by index, so no child may be added, removed or
    // reordered between the two loops.
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        const auto [setting, stored] = values[(size_t) i];
        if (setting < 0)
            continue;
        auto* child = getChildComponent (i);
        // Knobs are tested first because they need shownValue; the iQorFxWidget branch would give
        // them the raw stored number.
        if (auto* knob = dynamic_cast<QorFxKnob*> (child))
            knob->setValue (shownValue (*knob, setting, stored), false);
        else if (auto* control = dynamic_cast<iQorFxWidget*> (child))
            control->setValue (stored, false);
        else if (auto* list = dynamic_cast<juce::ComboBox*> (child))
            list->setSelectedItemIndex ((int) stored, juce::sendNotification);
    }
}

double ModifierDialogBase::shownValue (QorFxKnob&, int, float stored)
{
    return stored;
}

int ModifierDialogBase::unitValue (QorFxKnob& knob)
{
    return knob.getNormalValue();
}

//======================================================================================================================
void ModifierDialogBase::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* knob = dynamic_cast<QorFxKnob*> (source))
        knobChanged (*knob);
}

void ModifierDialogBase::knobChanged (QorFxKnob& knob)
{
    const int modifier = widget->getModifier();
    if (knobEditsNeedAModifier() && modifier < 0)
        return;

    const int setting = knob.getParameterID();
    const bool toDefault = knob.wasDoubleClicked();
    if (toDefault)
    {
        {
            const juce::ScopedLock sl (filter->getModelLock());
            setSetting (modifier, setting, actionDefault, (float) knob.getValue());
        }
        // Moves the knob to the default just stored, so that the code below reads that value and
        // not the one before the double click. Without a modifier this returns early and the knob
        // keeps its value.
        updateParametersFromFilter();
    }
    if (! toDefault || ! knobEditsNeedAModifier())
    {
        const juce::ScopedLock sl (filter->getModelLock());
        setSetting (modifier, setting, actionSet, (float) knob.getValue());
    }
    // Dragging a knob gives a run of changes, so thin is true here; list choices pass false.
    send (setting, unitValue (knob), true);
}

void ModifierDialogBase::comboBoxChanged (juce::ComboBox* list)
{
    // Settings hold the zero-based index while entry ids start at 1: the third entry has id 3 and
    // is stored as 2.
    const int index = list->getSelectedItemIndex();
    if (list == sourceList)
    {
        sourceChosen (index);
        return;
    }

    // A list that is none of the three gives -1 and is ignored.
    const int setting = list == autoEngageList ? settingAutoEngage : (list == resetList ? settingReset : -1);
    if (setting < 0)
        return;
    {
        const juce::ScopedLock sl (filter->getModelLock());
        setSetting (widget->getModifier(), setting, actionSet, (float) index);
    }
    send (setting, index, false);
}

// Choosing entry 4 for a parameter without a modifier attaches one, gives its number to the
// widget, stores 4 as the source, refreshes the controls and sends setting 0 with value 4.
void ModifierDialogBase::sourceChosen (int index)
{
    int modifier = widget->getModifier();
    // JUCE reports -1 when nothing is selected, which counts as none.
    if (index <= 0)
    {
        setSourceToNone (modifier);
        return;
    }

    if (! isAttached (modifier))
    {
        {
            const juce::ScopedLock sl (filter->getModelLock());
            modifier = attach();
        }
        if (! isAttached (modifier))
        {
            // Every modifier of the unit is in use: the parameter stays without one and nothing is written.
            sourceList->setSelectedItemIndex (0, juce::dontSendNotification);
            return;
        }
        // Must come before the refresh below, which asks the widget for the modifier number.
        widget->setModifier (modifier);
    }
    else
    {
        const juce::ScopedLock sl (filter->getModelLock());
        reload (modifier);
    }

    {
        const juce::ScopedLock sl (filter->getModelLock());
        // updateParametersFromFilter selects list entries with notification, so its own selection
        // can arrive here as well; finding the source already stored ends it without another write
        // or message.
        if (index == storedSource (modifier))
            return;
        setSetting (modifier, settingSource, actionSet, (float) index);
    }
    updateParametersFromFilter();
    send (settingSource, index, false);
}

void ModifierDialogBase::setSourceToNone (int modifier)
{
    {
        // One lock covers both steps, so other holders of it do not see the source cleared with
        // the modifier still attached. The source is cleared while the number still names the
        // modifier.
        const juce::ScopedLock sl (filter->getModelLock());
        setSetting (modifier, settingSource, actionSet, 0.0f);
        detach (modifier);
    }
    widget->setModifier (-1);
    afterDetach();
    // Works after the detach because send names the effect and the target parameter, not the
    // modifier number.
    send (settingSource, 0, false);
}

void ModifierDialogBase::send (int setting, int value, bool thin)
{
    // The protocol object is fetched again: the connection may have replaced it while the dialog was open.
    if (auto* midi = MidiManager::getInstanceWithoutCreating(); midi != nullptr && protocol != nullptr)
        protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (protocol != nullptr)
        protocol->setModifier (widget->getEffectID(), targetParameter(), setting, value, thin);
}

//======================================================================================================================
void ModifierDialogBase::buttonClicked (juce::Button* button)
{
    if (button != okButton)
        return;
    // Edits are already in the model, so OK only closes the window, with 1 as its modal result.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (1);
}

void ModifierDialogBase::timerCallback()
{
    updateGraph();
}
