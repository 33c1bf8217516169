// Keeps the library non-empty until its first source lands.
namespace platform::desktop_detail {
int placeholder = 0;
}
