#pragma once
// Start-up step for the per-user data: copies an older install's data out of
// the program folder once (UserDataMigration.h) and logs what went wrong, so
// that a user whose words did not come along can find out why.

namespace UserDataSetup {

void prepare();

} // namespace UserDataSetup
