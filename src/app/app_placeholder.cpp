// Keeps the library non-empty until its first source lands.
namespace app_detail {
int placeholder = 0;
}
