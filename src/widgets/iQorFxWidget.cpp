#include "iQorFxWidget.h"

#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "effects/QorFxDialog.h"
#include "framework/DialogService.h"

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

    // The window does not own the dialog: it is destroyed here, once the modal loop has returned.
    auto* editor = widget->findParentComponentOfClass<QorFxComponent>();
    DialogService::get().showModalComponent (modifierDialogTitle, *content, editor, juce::Colours::lightgrey, true,
                                             false);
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
    // A widget inside a dialog of the editor (a modifier dialog) works on that dialog's filter.
    if (auto* dialog = component.findParentComponentOfClass<QorFxDialog>())
        return dialog->getFilter();
    return nullptr;
}

bool iQorFxWidget::isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}
