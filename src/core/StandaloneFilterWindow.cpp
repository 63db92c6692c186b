#include "StandaloneFilterWindow.h"

#include "QorFxComponent.h"
#include "SettingsKeys.h"

namespace
{
constexpr int neverStoredPosition = -100;
}

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                juce::PropertySet* settingsToUse)
  : juce::DocumentWindow (title, backgroundColour, juce::DocumentWindow::allButtons, false),
    settings (settingsToUse)
{
    // A desktop window's name is its title; the class name stays available as the component id.
    setComponentID ("StandaloneFilterWindow");
    setName (title);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    setResizable (true, false);
    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);

    // The central state first: it sets the unit model and SysEx id the rest of the start-up uses. The settings file
    // is loaded afterwards, so the restored unit settings are applied again to make the record win.
    if (settings != nullptr)
        filterState.restoreFromBase64 (settings->getValue (FilterStateRecord::settingsKey));

    auto* editor = new QorFxComponent();
    editor->setMainWindow (this);
    editor->initialize();
    filterState.reapplyRestoredUnitSettings();
    const auto designWidth = editor->getWidth();
    const auto designHeight = editor->getHeight();
    setContentOwned (editor, true);

    const auto width = settings != nullptr ? settings->getIntValue ("windowWidth", getWidth()) : getWidth();
    const auto height = settings != nullptr ? settings->getIntValue ("windowHeight", getHeight()) : getHeight();
    const auto x = settings != nullptr ? settings->getIntValue ("windowX", neverStoredPosition) : neverStoredPosition;
    const auto y = settings != nullptr ? settings->getIntValue ("windowY", neverStoredPosition) : neverStoredPosition;

    if (x == neverStoredPosition || y == neverStoredPosition || width <= 0 || height <= 0)
        centreWithSize (width > 0 ? width : designWidth, height > 0 ? height : designHeight);
    else
        setBoundsConstrained ({ x, y, width, height });

    getConstrainer()->setFixedAspectRatio (static_cast<double> (getWidth()) / static_cast<double> (getHeight()));

    addToDesktop (getDesktopWindowStyleFlags());
    startTimer (statusTimerId, getStatusTimerIntervalMs());
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    stopTimer (statusTimerId);

    if (settings != nullptr)
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
        settings->setValue ("windowWidth", getWidth());
        settings->setValue ("windowHeight", getHeight());
        settings->setValue (FilterStateRecord::settingsKey, filterState.toBase64());
    }

    clearContentComponent();
}

int StandaloneFilterWindow::getStatusTimerIntervalMs() noexcept
{
    return 2 * juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
}

QorFxComponent* StandaloneFilterWindow::getEditor() const noexcept
{
    return dynamic_cast<QorFxComponent*> (getContentComponent());
}

void StandaloneFilterWindow::resetSize (bool)
{
    if (auto* editor = getEditor())
    {
        setContentComponentSize (QorFxComponent::designWidth, QorFxComponent::designHeight);
        juce::ignoreUnused (editor);
    }
    getConstrainer()->setFixedAspectRatio (static_cast<double> (getWidth()) / static_cast<double> (getHeight()));
}

void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::updateAspectRatio()
{
    auto* content = getContentComponent();
    if (content == nullptr || content->getWidth() <= 0)
        return;

    const auto ratio = static_cast<double> (content->getWidth())
                       / static_cast<double> (content->getHeight() + getTitleBarHeight());
    if (getConstrainer()->getFixedAspectRatio() != ratio)
        getConstrainer()->setFixedAspectRatio (ratio);

    repaint (0, 0, 432, getTitleBarHeight());
}

void StandaloneFilterWindow::timerCallback (int timerId)
{
    if (timerId == statusTimerId)
        updateAspectRatio();
}
