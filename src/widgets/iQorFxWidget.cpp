#include "iQorFxWidget.h"

#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"

namespace
{
iQorFxWidget::ModifierDialogFactory& modifierDialogFactory()
{
    static iQorFxWidget::ModifierDialogFactory factory;
    return factory;
}
} // namespace

void iQorFxWidget::set16BitNormalValue (double value, bool notify)
{
    setValue (value, notify);
}

void iQorFxWidget::showModifierDialogForModel (iQorFxWidget* widget, QorFxFilter* filter)
{
    if (widget == nullptr || filter == nullptr || ! modifierDialogFactory())
        return;
    auto content = modifierDialogFactory() (*widget, *filter);
    if (content == nullptr)
        return;

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = modifierDialogTitle;
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    options.content.setOwned (content.release());
    options.componentToCentreAround = widget->findParentComponentOfClass<QorFxComponent>();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    options.runModal();
#else
    options.launchAsync();
#endif
}

void iQorFxWidget::setModifierDialogFactory (ModifierDialogFactory factory)
{
    modifierDialogFactory() = std::move (factory);
}

bool iQorFxWidget::hasModifierDialogFactory()
{
    return static_cast<bool> (modifierDialogFactory());
}

QorFxFilter* iQorFxWidget::findFilterFor (juce::Component& component)
{
    if (auto* editor = component.findParentComponentOfClass<QorFxComponent>())
        return editor->getFilter();
    return nullptr;
}

bool iQorFxWidget::isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}
