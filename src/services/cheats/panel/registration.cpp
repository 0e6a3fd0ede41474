/*
 * Describes the panel's view models and views for lookup by name, under one namespace string. The
 * list types are registered first, then view models with their properties, then views with their
 * fields.
 */
#include "services/cheats/panel/registration.h"

#include "base/reflection/describe.h"
#include "services/cheats/panel/views.h"
#include "ui/lists/registration.h"

namespace Qev::Cheats::Mvvm {

void RegisterCheatPanelTypes() {
    Vyx::RxMvvm::RegisterListsTypes();

    constexpr auto ns = "Qev.Cheats.Mvvm";
    // The names listed are those of the C++ members, so renaming a member means changing it here
    // and wherever it is referred to by name.
    DESCRIBE_CLASS(ns, CheatTreeViewModel)
        .PROPERTIES(displayAsList, toggleDisplayAsList, bookmarkedOnly, toggleBookmarked, currentPathNode, listNodes)
        .PROPERTIES(navigateHome, canNavigateBack, navigateBack);
    DESCRIBE_CLASS(ns, CheatTreeNodeViewModel)
        .PROPERTIES(name, path, fullPath, isExpandable, isExpanded, expand, canBeBookmarked, isBookmarked, bookmark)
        .PROPERTIES(hasChildren, navigate, hasContent, content);
    DESCRIBE_CLASS(ns, CheatCommandViewModel).PROPERTIES(hasParameters, parameters, isValid, userInfo, execute);
    // Each editor class lists only what it adds to its base; options, for example, appears once,
    // for the class that declares it.
    DESCRIBE_CLASS(ns, BaseCheatParamViewModel).PROPERTIES(paramName, isValid, valueChanged);
    DESCRIBE_CLASS(ns, BaseCheatParamWithOptionsViewModel).PROPERTIES(hasOptions, options);
    DESCRIBE_CLASS(ns, InputFieldCheatParamViewModel).PROPERTIES(inputValue);
    // Adds no properties, but is described so that the class is known under its own name.
    DESCRIBE_CLASS(ns, IntFieldCheatParamViewModel);
    DESCRIBE_CLASS(ns, FloatFieldCheatParamViewModel);
    DESCRIBE_CLASS(ns, EntityRefCheatParamViewModel);
    DESCRIBE_CLASS(ns, BoolCheatParamViewModel).PROPERTIES(boolValue, toggle);

    DESCRIBE_CLASS(ns, CheatTreeNodeView).FIELDS(bookmarkGroup, bookmarkEnabledAlpha, bookmarkDisabledAlpha);
    DESCRIBE_CLASS(ns, CheatCommandView).FIELDS(validGroup, validAlpha, invalidAlpha);
    DESCRIBE_CLASS(ns, CheatCommandParamView).FIELDS(controlsParent, templateNamePrefix, viewModelNameReplace);
}

}  // namespace Qev::Cheats::Mvvm
