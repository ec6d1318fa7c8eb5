// The value types of the data storage find their default editor settings once
// the program has started: the data folder's start-up fills the registry
// after every editor kind is registered.
#include "suite/data/cxDataEditRepositoryItems.h"

#include <gtest/gtest.h>

#include "suite/data/DataStartup.h"
#include "suite/data/cxValueTypes.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEditProperties.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxTextEdit.h"

TEST(DataEditRepositoryItems, ValueTypesFindTheirDefaultItemsAfterStartUp) {
  InitializeData();
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    TClass item;
  };
  const Case cases[] = {
      {"string", TcxStringValueType::Class(), TcxEditRepositoryTextItem::StaticClass()},
      {"integer", TcxIntegerValueType::Class(), TcxEditRepositoryTextItem::StaticClass()},
      {"float", TcxFloatValueType::Class(), TcxEditRepositoryTextItem::StaticClass()},
      {"currency", TcxCurrencyValueType::Class(), TcxEditRepositoryCurrencyItem::StaticClass()},
      {"date", TcxDateTimeValueType::Class(), TcxEditRepositoryDateItem::StaticClass()},
      {"time stamp", TcxSQLTimeStampValueType::Class(), TcxEditRepositoryDateItem::StaticClass()},
      {"boolean", TcxBooleanValueType::Class(), TcxEditRepositoryCheckBoxItem::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxEditRepositoryItem* item = registry->GetItem(c.type);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassType(), c.item);
    EXPECT_EQ(item->Repository(), DefaultEditRepository());
  }
  // Each registration made an item of its own.
  EXPECT_NE(registry->GetItem(TcxDateTimeValueType::Class()), registry->GetItem(TcxSQLTimeStampValueType::Class()));
}
