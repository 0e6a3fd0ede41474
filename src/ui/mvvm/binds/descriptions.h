#pragma once

// Only templates make the bind components, so each family keeps its classes in its source file. docs/views.md lists
// them all. The field that is described first is the one that a single value sets.

namespace Vyx::RxMvvm {

void DescribeStateBinds();
void DescribeControlBinds();
void DescribeTextBinds();
void DescribeSubviewBinds();
void DescribeSoundBinds();
void DescribeAnimationBinds();
void DescribeEventBinds();

}  // namespace Vyx::RxMvvm
