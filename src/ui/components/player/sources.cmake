# What every player screen (video, live TV, audio) is made of: the
# transport over the playback manager, the back sequence, the speed choices,
# the subtitle look, the pickers (their rows, and the one picker each player
# opens its lists through), the playback information and its panel, and the
# page a player is shown on with what it asks of it.
list(APPEND TARVO_APP_SOURCES
  ui/components/player/player_services.h
  ui/components/player/route_player_page.h ui/components/player/route_player_page.cpp
  ui/components/player/player_transport.h ui/components/player/player_transport.cpp
  ui/components/player/player_back_sequence.h ui/components/player/player_back_sequence.cpp
  ui/components/player/player_speed_choices.h ui/components/player/player_speed_choices.cpp
  ui/components/player/player_subtitle_style.h ui/components/player/player_subtitle_style.cpp
  ui/components/player/player_pickers.h ui/components/player/player_pickers.cpp
  ui/components/player/track_picker.h ui/components/player/track_picker.cpp
  ui/components/player/stream_info.h ui/components/player/stream_info.cpp
  ui/components/player/player_stream_info_panel.h ui/components/player/player_stream_info_panel.cpp
)
